#pragma once

// Opening a dissipation test from disk, shared by "Open diss" and the cli:
// the formats that list their tests are asked in a fixed order, the first
// that recognises the file lists them, and the same one reads the chosen one.

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {

class TCpt;
class TPPDTest;
struct TPPDStatusTexts;

// Which reader lists a file's tests.
enum class TDissipationFileKind { dfNone, dfTvo, dfBrx, dfTvxPPD, dfGef };

struct TDissipationTestList {
    TDissipationFileKind Kind = TDissipationFileKind::dfNone;
    // One text per test, "<k> At depth <depth>".
    std::vector<std::string> Tests;
    // Why a file a reader knows lists no test (a GEF sounding file opened as a
    // dissipation test); empty otherwise.
    std::string Refusal;
};

// The sounding file's tests, else the foreign family's, else the one test
// of a legacy dissipation file, else the one test of a dissipation GEF file;
// dfNone when none recognises the file. `DecimalSeparator` is the user's,
// for the depths the sounding-file list formats.
TDissipationTestList ListDissipationTests(const std::filesystem::path& FileName,
                                          char DecimalSeparator = '.');

// Test `k` (from 1) of a file listed as `kind`, and the sounding's
// identification; false when it cannot be read.
bool ReadDissipationTest(TDissipationFileKind kind, TPPDTest& APPD, TCpt& ASounding,
                         const std::filesystem::path& FileName, int k,
                         TPPDStatusTexts* Status = nullptr, char DecimalSeparator = '.');

} // namespace terravox
