/*
 * Supplies the inputs the SMP conversion tests share: a message text built from integer fields,
 * one fixed set of those fields, a fixed calibration, and line parameters in which only the
 * oscillator frequency varies.
 */
#pragma once

#include "acquisition/SMPcalc.h"

#include <array>
#include <string>

namespace terravox {

// Tests build every message through this one call, so the text layout is whatever FormatSMPMessage
// produces.
inline std::string SMPMessage(const std::array<int, SMPFieldCount>& fields) {
    return FormatSMPMessage(fields);
}

// The messages and calibration of smp_reference.py.
inline constexpr std::array<int, SMPFieldCount> TypicalFields{
    30512, 12044, 21577, 40211, 38000, 35120, 33001, 41200, 38750, 36330, 34020,
    45000, 12000, 30500, 15200, 44100, 11800, 29900, 15500, 22010, 11990, 31990};

inline TSmpCalConst ReferenceCalibration() {
    TSmpCalConst c;
    c.ECConstantx = {0.05, 1.2, -0.03, 0.002, 0, 0, 0, 0, 0, 1e-9};
    c.ECConstanty = {0.04, 1.1, 0.01, 0, 0, 0, 0, 0, 0, 0};
    c.WCConstantx = {0.5, 0.02, 0, 0, 0, 0, 0, 0, 0, 0};
    c.WCConstanty = {0.4, 0.03, 0.001, 0, 0, 0, 0, 0, 0, 0};
    c.WCx0 = 6.0;
    c.WCx80 = 95.0;
    c.ECx80 = 1.5;
    c.WCy0 = 21.0;
    c.WCy80 = 129.0;
    c.ECy80 = 2.5;
    return c;
}

// Both channels get the same series resistance and inductance; the oscillator is the caller's
// choice.
inline TSMPparameters ReferenceParameters(double oscillator) {
    TSMPparameters p;
    p.FOSC2 = oscillator;
    p.RSerieX = p.RSerieY = -5.1497295317e-10;
    p.LSerieX = p.LSerieY = 7.0000000012e-08;
    return p;
}

} // namespace terravox
