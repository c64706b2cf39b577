#pragma once

// What the instrument library and the zero-reading page show of a signal's
// calibration, zero offsets and drifts in engineering units, and sample
// lookups by depth.

#include "model/CptTypes.h"

#include <cstdint>
#include <string>

namespace terravox {

class TSignal;
class TSignalList;
struct TSignalValue;

// Full-scale output in mV of the calibration (for the inclination axes the
// outputs at +20°, 0° and -20°), fixed point, 4 digits, 1 decimal; empty for
// identities without a calibrated output.
std::string GetFullScaleValue_mV(const TSignal& signal);
// Zero output in mV of the calibration (the 0° output for an inclination axis).
std::string GetZeroValue_mV(const TSignal& signal);
// Cone or sleeve area in cm²; empty for other identities.
std::string GetArea(const TSignal& signal);

// The engineering value at the calibration's full-scale output; 0 where the
// method or data point has none (or the conversion fails).
double GetFullScaleValue(const TSignal& signal);

// Deviation, in engineering units, of a zero reading of v mV from the
// calibration's zero output; 0 where it cannot be expressed.
double GetDifZeroToCalVal(const TSignal& signal, double v);
// A drift of v mV during the test in engineering units; 0 where it cannot be
// expressed.
double GetDriftDuringTestVal(const TSignal& signal, double v);

// The first sample at that penetration length (to the centimetre); nullptr
// when there is none.
const TSignalValue* GetSignalValAtLength(const TSignal& signal, double length);
// Penetration of the last sample in cm; 0 without samples.
std::int64_t GetMaxDepth(const TSignal& signal);

// Moves the engineering values of the signal of identity1 (or, without one, of
// identity2 unless that is NoSignal) N samples towards the surface, so a
// sensor behind the tip is shown at its own depth. Then, with `flag`, the
// first N samples get 0; the last N get `value`. Nothing is changed, and
// false returned, when N is negative or above 50, or there is no such signal
// or fewer than N samples.
bool ShiftSignalValues(TSignalList& list, TSignalIdent identity1, TSignalIdent identity2, int N,
                       double value, bool flag);

} // namespace terravox
