#pragma once

// The code names of enumeration values ("qc", "CFIIP", "ctCompression"), for
// tools and dumps that print what a sounding holds.

#include "model/CptTypes.h"

#include <string_view>

namespace terravox {

std::string_view EnumName(TSignalIdent value);
std::string_view EnumName(TTVXConeSignals value);
std::string_view EnumName(TConeType value);

} // namespace terravox
