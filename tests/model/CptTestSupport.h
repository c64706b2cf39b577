#pragma once

// Builders shared by the sounding-record tests.

#include "model/CPTclass.h"

#include <memory>

namespace terravox::testing {

// A signal whose value is its first raw count in mV, so the stored raw counts
// show exactly which fields it was given. Its data point owns an empty
// calibration.
inline TSignal& AddRaw(TCpt& cpt, TSignalIdent ident, TSignalSource source) {
    auto s = std::make_unique<TSignal>(cpt.Context());
    s->SignalIdent = ident;
    s->SignalSource = source;
    s->CalcMethod = TCalcMethod::calcm16;
    s->SetCalDataPoint(std::make_unique<TChanCal>());
    return cpt.AddSignal(std::move(s));
}

inline const TSignalValue& Last(const TSignal& s) {
    return s.ValueList().back();
}

} // namespace terravox::testing
