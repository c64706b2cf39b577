#pragma once

// Small builders shared by the signal tests: calibrations with round numbers
// so the expected values can be worked out by hand.

#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace terravox::testing {

// Equal to 12 significant digits (exactly for 0).
inline void ExpectClose(double actual, double expected) {
    if (expected == 0.0)
        EXPECT_EQ(actual, 0.0);
    else
        EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected));
}

// Tip channel: 100 kN gives 2000 mV on 10 cm².
inline void TipCal(TChannelCal& K) {
    K.ChannelType = TChannelType::ch1PCalValue;
    K.Load = 100.0;
    K.Area = 10.0;
    K.CalValue = 2000.0;
}

// Sleeve channel: 100 kN gives 2000 mV on 150 cm².
inline void SleeveCal(TChannelCal& K) {
    TipCal(K);
    K.Area = 150.0;
}

// Pore-pressure channel: 10 bar gives 100 mV.
inline void PoreCal(TChannelCal& K) {
    K.ChannelType = TChannelType::ch1PCalValue;
    K.Load = 10.0;
    K.CalValue = 100.0;
}

inline void SingleValueCal(TChannelCal& K) {
    K.ChannelType = TChannelType::chSingleCalvalue;
    K.SingleCalValue = 0.001;
}

// Points 0..10 at 0, 100, ..., 1000 mV with loads 0, 10, ..., 100 (and an area
// for the tip methods that divide by it).
inline void Table10Cal(TChannelCal& K) {
    for (int i = 0; i <= 10; ++i) {
        K.SetCalValuesOutput(i, 100.0 * i);
        K.SetCalValuesLoad(i, 10.0 * i);
    }
    K.Area = 10.0;
}

// Points 0..8 at 0, 10, ..., 80 mV with angles 0, 5, ..., 40.
inline void Table10mVCal(TChannelCal& K) {
    for (int i = 0; i <= 8; ++i) {
        K.SetCalValuesOutput(i, 10.0 * i);
        K.SetCalValuesLoad(i, 5.0 * i);
    }
}

// Both axes: -100 mV at -20°, 0 mV at 0°, +100 mV at +20°.
inline void ThreePointCal(TChannelCal& K) {
    K.Slope0_or_Xmin20 = -100.0;
    K.Slope5_or_X0 = 0.0;
    K.Slope10_or_X20 = 100.0;
    K.Slope15_or_Ymin20 = -100.0;
    K.Slope20_or_Y0 = 0.0;
    K.Slope25_or_Y20 = 100.0;
}

// Single axis: 0, 10, ..., 50 mV at 0°, 5°, ..., 25°.
inline void SixSlopeCal(TChannelCal& K) {
    K.ChannelType = TChannelType::chInclination;
    K.Slope0_or_Xmin20 = 0.0;
    K.Slope5_or_X0 = 10.0;
    K.Slope10_or_X20 = 20.0;
    K.Slope15_or_Ymin20 = 30.0;
    K.Slope20_or_Y0 = 40.0;
    K.Slope25_or_Y20 = 50.0;
}

using TCalSetup = void (*)(TChannelCal&);

// A signal with a single-channel data point, added to `list`.
inline TSignal& AddSignal(TProcessContext& ctx, TSignalList& list, TSignalIdent ident,
                          TCalcMethod method, TCaltype caltype = TCaltype::ctLine,
                          TCalSetup setup = nullptr) {
    auto s = std::make_unique<TSignal>(ctx);
    s->SignalIdent = ident;
    s->CalcMethod = method;
    s->Caltype = caltype;
    auto dp = std::make_unique<TChanCal>();
    if (setup != nullptr)
        setup(*dp->ChannelCal.Get());
    s->SetCalDataPoint(std::move(dp));
    return list.Add(std::move(s));
}

inline TChannelCal& CalOf(TSignal& s) {
    return *dynamic_cast<TChanCal&>(*s.CalDataPoint()).ChannelCal.Get();
}

// The engineering value without zero correction.
inline double Eval(const TSignal& s, double V1, double V2 = 0.0, double depth = 0.0) {
    return s.CalcEngValue(V1, V2, 0.0, depth, false, false);
}

} // namespace terravox::testing
