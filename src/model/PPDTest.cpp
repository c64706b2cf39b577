#include "model/PPDTest.h"
#include "base/AsciiCase.h"

#include "base/NumberText.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <cmath>
#include <new>
#include <optional>

namespace terravox {

std::unique_ptr<TPPDTestBase> TPPDTest::Clone() const {
    return std::make_unique<TPPDTest>(*this);
}

bool TPPDTest::AddPPRec(const TDispValue& APPRec) {
    try {
        FPPDVarsList.push_back(APPRec);
    } catch (const std::bad_alloc& error) {
        // A test that runs for days must not end the sounding; the caller
        // decides what a sample that was not stored means.
        if (Sounding != nullptr)
            Sounding->Context().Diagnostics().Exception(TDiagnosticLevel::dlError,
                                                        "Dissipation sample not stored", error);
        return false;
    }
    return true;
}

int TPPDTest::CalcTimeInSec(std::uint32_t ATick) const {
    // Unsigned difference: a counter that wrapped past 2^32 ms still gives
    // the elapsed time.
    const std::uint32_t elapsed = ATick - StartTickCount;
    return static_cast<int>(RoundHalfEven(elapsed / 1000.0));
}

namespace {

// The zero-corrected value of the signal on the line; nothing when the
// sounding has no such signal or its calculation fails.
std::optional<double> LineValue(const TCpt& sounding, TSignalIdent ident, std::string_view line) {
    const TSignal* signal = sounding.getSignal(ident);
    if (signal == nullptr)
        return std::nullopt;
    const int p = ChannelIDToDataStringPos(signal->SignalSource);
    auto value1 = static_cast<double>(GetValueFromDigitiserLine(line, p));
    auto value2 = static_cast<double>(GetValueFromDigitiserLine(line, p - 1));
    try {
        return signal->CalcEngValue(value1, value2, sounding.PenetrationLength, sounding.Depth,
                                    true, false);
    } catch (const TArithmeticError& error) {
        sounding.Context().Diagnostics().Exception(
            TDiagnosticLevel::dlWarning, "Dissipation test: value of a line not computed", error);
        return std::nullopt;
    }
}

} // namespace

TPPDTest::TLineResult TPPDTest::AddDigitiserLine(std::string_view Line, std::uint32_t tick,
                                                 TDateTime now) {
    if (Sounding == nullptr)
        return TLineResult::lrIgnored;
    // A line without a pore pressure would draw and store a false zero; the
    // schedule catches up on the next line that has one.
    std::optional<double> u;
    for (const TSignalIdent ident : {TSignalIdent::u1, TSignalIdent::u2, TSignalIdent::u3}) {
        if (Sounding->getSignal(ident) != nullptr) {
            u = LineValue(*Sounding, ident, Line);
            break;
        }
    }
    if (!u || !std::isfinite(*u))
        return TLineResult::lrIgnored;
    if (FPPDVarsList.empty()) {
        StartTime = now;
        StartTickCount = tick;
    }
    PPDTime = tick - StartTickCount;
    PPDTimeSec = static_cast<std::uint32_t>(RoundHalfEven(PPDTime / 1000.0));

    TDispValue sample;
    sample.Time = now;
    sample.TickCount = tick;
    sample.Value = *u;
    sample.QcValue = LineValue(*Sounding, TSignalIdent::qc, Line).value_or(0.0);
    sample.Temperature = LineValue(*Sounding, TSignalIdent::Temperature, Line).value_or(0.0);
    CurrentPPDRec = sample;
    if (!TimeToStoreNewValue(PPDTime))
        return TLineResult::lrShown;
    return AddPPRec(sample) ? TLineResult::lrStored : TLineResult::lrShown;
}

bool TPPDTest::TimeToStoreNewValue(std::uint32_t TickValue) {
    if (TickValue < FNextStoreTime)
        return false;
    const double elapsed = TickValue / 1000.0;
    float rate = 0.0f;
    if (elapsed <= PPD_T1)
        rate = SamplesPerMin1;
    else if (elapsed <= PPD_T2)
        rate = SamplesPerMin2;
    else if (elapsed <= PPD_T3)
        rate = SamplesPerMin3;
    else
        return false;
    // A rate of 0 would never move the schedule on and store every line.
    if (!(rate > 0.0f))
        return false;
    FNextStoreTime += static_cast<std::uint32_t>(std::lround(60000.0 / rate));
    return true;
}

std::string PPDTVXFileNameFor(const std::string& soundingFileName, int number) {
    std::string base = soundingFileName;
    if (base.size() >= 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".GEF")) {
        base.resize(base.size() - 4);
    }
    return base + (number <= 9 ? ".D0" : ".D") + IntToStr(number) + ".GEF";
}

} // namespace terravox
