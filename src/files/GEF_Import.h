#pragma once

// Reading GEF files back: a sounding file becomes a sounding with one signal
// per recognised column, a dissipation file a dissipation test with the
// sounding it names, and the zero readings of an earlier file can be taken
// over. Readers return false for a file they cannot use and never throw for
// what a file holds.

#include "model/CptTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace terravox {

class TCpt;
class TGefDocument;
class TPPDTest;
class TSignal;
struct TPPDStatusTexts;

// Why a GEF reader did not take a file.
enum class TGefRefusal {
    grNone,
    // Not a GEF file the reader understands; Reason says why.
    grUnreadable,
    // A dissipation file opened as a sounding.
    grDissipationFile,
    // A sounding (or other report) opened as a dissipation test.
    grNotDissipationFile,
};

// What the sounding window needs besides the sounding, and why a file was
// not taken.
struct TGefCptReadResult {
    // Computed by the reader, for the resultant-inclination series (top axis
    // 0 .. 15).
    TSignal* ResultantInclination = nullptr;
    // Computed by the reader, for the Rf series (top axis 0 .. 10).
    TSignal* FrictionRatio = nullptr;
    TGefRefusal Refusal = TGefRefusal::grNone;
    // "line 31: no #EOH= line", "a dissipation file, not a sounding".
    std::string Reason;
    // What was read in a way the file did not quite say.
    std::vector<std::string> Warnings;
    // The column read as the penetration length, and the columns read as
    // signals with the identity each became.
    int LengthColumn = 0;
    std::vector<std::pair<int, TSignalIdent>> ColumnIdents;
};

// Fills an empty sounding from a GEF-CPT file. True when it was read as a
// sounding (also when none of its columns is one the program knows).
bool ReadGEFFileAndMakeACPT(TCpt& ASounding, const std::filesystem::path& FileName,
                            TGefCptReadResult* Result = nullptr);

// The file's report code (REPORTCODE, else PROCEDURECODE) names a
// dissipation report.
bool IsGefDissipationFile(const TGefDocument& gef);

// The sounding file reader in the form the reader chain takes.
bool ReadGEFSoundingFile(TCpt& ASounding, const std::filesystem::path& FileName);

struct TGefPpdReadResult {
    TGefRefusal Refusal = TGefRefusal::grNone;
    std::string Reason;
    std::vector<std::string> Warnings;
    // The PARENT record's file name, as written.
    std::string ParentReference;
    // PROJECTID's number, else its type.
    std::string ProjectId;
    // The parent file found beside the dissipation file and read as a
    // sounding; empty when there is none.
    std::filesystem::path ParentFile;
};

// Fills the test from a GEF-DISS file and `ASounding` from the sounding file
// its PARENT names, when that is found beside it. True when it was read as a
// dissipation test. `DecimalSeparator` is the user's, for the depth text.
bool ReadGEFFileAndMakeAPPD(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                            TPPDStatusTexts* Status = nullptr, TGefPpdReadResult* Result = nullptr,
                            char DecimalSeparator = '.');

// The file a PARENT reference names: its file-name part only, in `folder`
// (any case when the exact name is absent), a regular file; empty when there
// is none.
std::filesystem::path FindGefParentFile(const std::filesystem::path& folder,
                                        const std::string& reference);

// The zero readings before the test of an earlier GEF file into the
// sounding's tip, sleeve and pore pressure signals: all of them or none
// (false), so that a reading the file lacks never becomes 0 mV.
bool GetGEFZeroValuesFromFile(TCpt& ASounding, const std::filesystem::path& FileName);

// The same for any earlier file: a ".GEF" by the GEF reader; the legacy zero
// files have no reader in this version (false).
bool InitZeroValuesFromFile(TCpt& ASounding, const std::filesystem::path& FileName);

// The zero reading in mV of a description "[12.3][mV] zero measurement ...":
// the number between the first "[" and the next "]" ("," or "."); false
// when there is none.
bool GefZeroReadingOf(const std::string& description, double& mv);

} // namespace terravox
