#pragma once

namespace terravox {

// The version the program shows and writes into its files ("V0.80"): the
// project's version set in CMake.
inline constexpr const char* VersionText = "V" TERRAVOX_VERSION;
inline constexpr const char* ProgramName = "Terravox";

} // namespace terravox
