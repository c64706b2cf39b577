#pragma once

// A logger link on a fake port with the alarms and live values of a running
// sounding, a counting beeper and a view that keeps what it was shown.

#include "LoggerLinkTestSupport.h"
#include "acquisition/LiveValues.h"
#include "acquisition/alarm.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/SignalClass.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terravox::testing {

class TCountingBeeper final : public IBeeper {
public:
    void Beep(int frequencyHz, int durationMs) override {
        ++Count;
        LastFrequencyHz = frequencyHz;
        LastDurationMs = durationMs;
    }
    int Count = 0;
    int LastFrequencyHz = 0;
    int LastDurationMs = 0;
};

class TRecordingLiveView final : public ILiveValuesView {
public:
    void SetPanelText(TLiveValuePanel panel, const std::string& text) override {
        Text[Index(panel)] = text;
    }
    void AppendPanelText(TLiveValuePanel panel, const std::string& text) override {
        Text[Index(panel)] += text;
    }
    void SetPanelColor(TLiveValuePanel panel, TColor color) override {
        Color[Index(panel)] = color;
    }
    void SetPanelHint(TLiveValuePanel panel, const std::string& text) override {
        Hint[Index(panel)] = text;
    }
    void SetCompassPosition(double x, double y, bool secondPage) override {
        Compass = {x, y, secondPage};
    }

    const std::string& TextOf(TLiveValuePanel panel) const { return Text[Index(panel)]; }
    std::optional<TColor> ColorOf(TLiveValuePanel panel) const { return Color[Index(panel)]; }
    const std::string& HintOf(TLiveValuePanel panel) const { return Hint[Index(panel)]; }

    struct TCompass {
        double x = 0.0;
        double y = 0.0;
        bool SecondPage = false;
    };
    std::optional<TCompass> Compass;

private:
    static std::size_t Index(TLiveValuePanel panel) { return static_cast<std::size_t>(panel); }

    std::array<std::string, EnumCount<TLiveValuePanel>> Text;
    std::array<std::optional<TColor>, EnumCount<TLiveValuePanel>> Color;
    std::array<std::string, EnumCount<TLiveValuePanel>> Hint;
};

// Signals read raw millivolts (counts / 1000) unless a test gives them a
// calibration of their own, so a line's fields are the values times 1000.
struct TLiveValuesWorld : TLoggerLinkWorld {
    TLiveValuesWorld() { Live.SetActiveWindow(&Sounding, &LiveView); }

    TSignal& AddSignal(TSignalIdent ident, TSignalSource source, float maxValue) {
        auto s = std::make_unique<TSignal>(Context);
        s->SignalIdent = ident;
        s->SignalSource = source;
        s->CalcMethod = TCalcMethod::calcm16;
        s->FormatId = TFormatId::fi6_2;
        s->MaxValue = maxValue;
        return Sounding.AddSignal(std::move(s));
    }

    // A single-channel calibration of `area` cm² (the qc limit divides by it).
    static TChannelCal& GiveSingleCal(TSignal& s, double area, double load, double calValue) {
        auto dp = std::make_unique<TChanCal>();
        TChannelCal& K = *dp->ChannelCal.Get();
        K.Area = area;
        K.Load = load;
        K.CalValue = calValue;
        s.SetCalDataPoint(std::move(dp));
        return K;
    }

    // The logger's commands sent by one line, and the line's effect.
    std::string Line(const std::string& line) {
        Port.Written.clear();
        Live.ShowLiveValues(line);
        return Port.Written;
    }

    TCountingBeeper Beeper;
    TRecordingLiveView LiveView;
    TCpt Sounding{Context};
    TAlarms Alarms{Link, Settings, Context, Beeper};
    TLiveValues Live{Context, Settings, Alarms};
};

} // namespace terravox::testing
