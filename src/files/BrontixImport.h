#pragma once

// Reading the foreign data-file family (".BRX") back: a file as a sounding,
// or one of its dissipation tests. Readers return false for a file they
// cannot use and never throw for what a file holds; opening a file changes
// no setting of the program.

#include "model/CptTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox {

class TCpt;
class TPPDTest;
struct TPPDStatusTexts;

// Files past this size are not of this family: a day's sounding at 1 cm
// is far below it.
inline constexpr std::uintmax_t MaxBrontixFileBytes = 64u * 1024u * 1024u;

// Fills the sounding (test information, cone, signals and samples). False
// when the "<TIP>" scaling factor is missing, not a number or 0.
bool ImportBrontix(TCpt& ASounding, const std::filesystem::path& FileName);
// The first line holds "[TEST]".
bool IsItABrontixFile(const std::filesystem::path& FileName);
// One text per dissipation test, "<k> At depth <depth as written>".
std::vector<std::string> NumberOfPPDsBrontix(const std::filesystem::path& FileName);
// Fills dissipation test `k` (from 1) and the sounding's identification;
// false when the file is not of this family or has fewer tests. The test's
// Depth is in cm.
bool ImportPPDBrontix(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName, int k,
                      TPPDStatusTexts* Status = nullptr, char DecimalSeparator = '.');
// The tag of the identity's values in a data record; empty for an identity
// the file does not hold.
std::string GetChannelBrontixSearchStr(TSignalIdent ident);

} // namespace terravox
