#pragma once

// Exporting soundings and dissipation tests as GEF files: which GEF quantity
// each signal becomes.

#include "model/CptTypes.h"

#include <string>

namespace terravox {

class TSignal;

// The GEF quantity number of a signal's column, 0 for a signal GEF has none
// for. Pore pressure goes by the filter position of the settings, not by the
// signal's identity.
int GetQunatityNumber(const TSignal& signal, TPositionPPfilter position);
// The quantity name of its COLUMNINFO (translated where the program's
// language has it); `smpType` is the settings' conductivity module type.
std::string GetQuantityName(const TSignal& signal, TPositionPPfilter position, int smpType);
// The unit of its COLUMNINFO ("MPa", "°C", ...).
std::string GetUnit(const TSignal& signal);

} // namespace terravox
