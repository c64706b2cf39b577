#pragma once

#include "acquisition/LoggerLink.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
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

// The tip signal of the simulated soundings: qc on logger channel 1 with a
// straight-line calibration of 100 kN at 2000 mV on 10 cm², so 1 MPa per
// 20 mV.
inline TSignal& AddLineCalibratedTip(TCpt& sounding) {
    auto qc = std::make_unique<TSignal>(sounding.Context());
    qc->SignalIdent = TSignalIdent::qc;
    qc->SignalSource = TSignalSource::ch1;
    qc->CalcMethod = TCalcMethod::calcm101;
    auto calibration = std::make_unique<TChanCal>();
    calibration->ChannelCal.Get()->Load = 100;
    calibration->ChannelCal.Get()->Area = 10;
    calibration->ChannelCal.Get()->CalValue = 2000;
    qc->SetCalDataPoint(std::move(calibration));
    return sounding.AddSignal(std::move(qc));
}

} // namespace terravox::testing
