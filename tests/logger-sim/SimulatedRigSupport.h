#pragma once

#include "SimulatedLoggerPort.h"

#include "ScriptedPrompts.h"
#include "acquisition/AcquisitionLines.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LoggerLink.h"
#include "acquisition/ZeroReading.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <memory>
#include <string>

namespace terravox::testing {

// The main window's logger-text panel, counting what it is shown.
class TCountingLinkView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& /*line*/) override { ++Lines; }
    void AppendZeroReadingText(const std::string& /*line*/) override {}
    void ShowDetectionLabels(const std::string&, const std::string&, const std::string&) override {}
    int Lines = 0;
};

// The tip signal of the simulated soundings: qc on logger channel 1, measured
// as a calibration file gives it, with a straight-line calibration of 100 kN
// at 2000 mV on 10 cm², so 1 MPa per 20 mV.
inline TSignal& AddLineCalibratedTip(TCpt& sounding) {
    auto qc = std::make_unique<TSignal>(sounding.Context());
    qc->SignalIdent = TSignalIdent::qc;
    qc->SignalSource = TSignalSource::ch1;
    qc->CalcMethod = TCalcMethod::calcm101;
    qc->Measured = true;
    auto calibration = std::make_unique<TChanCal>();
    calibration->ChannelCal.Get()->Load = 100;
    calibration->ChannelCal.Get()->Area = 10;
    calibration->ChannelCal.Get()->CalValue = 2000;
    qc->SetCalDataPoint(std::move(calibration));
    return sounding.AddSignal(std::move(qc));
}

// The link, depth bookkeeping and zero reading of a sounding on the simulated
// logger, on the manual clock, with the tip signal above.
struct TSimulatedRig {
    TSimulatedRig() : Port(Time, {}) {
        Port.SetBaudRate(Port.Logger().BaudRate());
        EXPECT_TRUE(Port.Open());
        Qc = &AddLineCalibratedTip(Sounding);
        Depth.SetActiveWindow(&Sounding, nullptr);
        Depth.ResetSoundingVars();
        Link.SetLineHandlers(&Handlers);
    }

    TManualTimeSource Time;
    loggersim::TSimulatedLoggerPort Port;
    TScriptedPrompts Prompts;
    TCountingLinkView View;
    TSoundingStateDoor State{TSoundingStates::sdIdle};
    TProcessContext Context;
    TAppSettings Settings;
    TCpt Sounding{Context};
    TSignal* Qc = nullptr;
    TLoggerLinkSeams Seams{Port, Time, Prompts, View, State, Context, Settings};
    TDigitiserHiddenForm Link{Seams};
    TDigitiserDepth Depth{Context, Settings, Time};
    TZeroSampleStore Zero;
    TAcquisitionLineHandlers Handlers{Link, Depth, Zero};
};

} // namespace terravox::testing
