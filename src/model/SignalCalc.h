#pragma once

// The calculation methods that turn a signal's raw counts into its engineering
// value.

#include "model/CptTypes.h"

#include <string_view>

namespace terravox {

class TSignal;

// The value of `method` for `signal` at the (zero-corrected) counts V1 and V2;
// `Depth` is the previous corrected depth in metres (depth method only). A
// method that fails gives its fixed error value, except the methods for
// stored values, sample time, millivolts, mechanical total force, corrected
// depth and the magnetometer, which throw TArithmeticError to their caller.
// A missing or unsuitable data point or sibling signal gives 0.
double CalcByMethod(TCalcMethod method, const TSignal& signal, double V1, double V2, double Depth);

// True for the methods whose errors reach the caller.
bool MethodPassesErrors(TCalcMethod method);

// The engineering value of one logger line for a signal, without zero
// correction and without storing anything. Throws TArithmeticError for a
// millivolt signal when the counts per millivolt are 0.
double GetEngUnits(const TSignal& signal, std::string_view line);

} // namespace terravox
