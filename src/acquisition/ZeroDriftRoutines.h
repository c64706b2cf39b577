#pragma once

// The zero of a signal's calibration and the two drift checks of a test: the
// zero reading before the test against the calibration, and the drift of the
// zero between the readings before and after the test.

namespace terravox {

class IPrompts;
class TCpt;
class TSignal;

// The calibration's zero output in mV of a stored signal with a
// single-channel calibration; 0 for any other signal.
double GetzeroCalValue(const TSignal& signal);

// Drift of the zero before the test from the calibration zero, in per cent of
// the span; 100 when the calibration gives no usable span.
double ZeroDriftBeforeTest_pr(const TSignal& signal);
// Drift between the zero readings before and after the test, in per cent of
// the span; 100 when the calibration gives no usable span.
double ZeroDriftDuringTest_pr(const TSignal& signal);

// Warns for every checked signal whose zero before the test drifted more than
// 2 % from its calibration. False when the operator chose to stop the test.
bool CheckZeroDrift(const TCpt& ACpt, IPrompts& prompts);
// Warns for every checked signal whose zero drifted more than 1 % during the
// test. The test goes on whatever the answer, so this is always true.
bool CheckZeroDriftDuringTest(const TCpt& ACpt, IPrompts& prompts);

} // namespace terravox
