#pragma once

// Reading the own sounding file (".TVO"): the sounding with its signals, the
// test information, the dissipation tests it holds and its zero readings.
// Readers return false for a file they cannot use and never throw for what a
// file holds.

#include "model/CptTypes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TCpt;
class TIniFile;
class TPPDTest;
class TSignal;
struct TAppSettings;

// What the sounding window needs to show a sounding read from a file; the
// signals belong to the sounding.
struct TTvoReadResult {
    // The file holds the pore pressure zero before the test: the pore
    // pressure signals are shown.
    bool PorePressure = false;
    // Computed by the reader, for the resultant-inclination series.
    TSignal* ResultantInclination = nullptr;
    // Computed by the reader, for the Rf series (its top axis 0 .. 10).
    TSignal* FrictionRatio = nullptr;
};

// Fills the sounding (test information, cone information, signals and their
// samples) from a sounding file. True when the file is a sounding file with a
// tip, conductivity or magnetometer signal. `settings` is only read: opening a
// file changes no setting of the program.
bool ReadCPT_TALVO_LOGFile(TCpt& ASounding, const std::filesystem::path& FileName,
                           const TAppSettings& settings, TTvoReadResult* Result = nullptr);
// The test information; false when the file has no "Software_version". A
// value that does not read as its type keeps its default.
bool ReadCPT_TALVO_LOGFile_header(TCpt& ASounding, const std::filesystem::path& FileName);
// The file has a non-empty "Instrument"/"SerialNumber".
bool IsItATVXLogfileFile(const std::filesystem::path& FileName);

// One text per dissipation test, "<k> At depth <metres>", the depth with two
// decimals and the given (the user's) decimal separator.
std::vector<std::string> NumberOfPPDsTVXlogfile(const std::filesystem::path& FileName,
                                                char DecimalSeparator = '.');

// The status-bar texts of a dissipation test opened from a file, each after
// its caption.
struct TPPDStatusTexts {
    std::string Cone;
    std::string PPD;
    std::string ProjectNumber;
    std::string Depth;
};
// Fills test number `TestNumber` (from 1) and the sounding's identification
// from a sounding file; false when the file has no "Software_version".
bool ImportPPDTVXLogfile(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                         int TestNumber, TPPDStatusTexts* Status = nullptr,
                         char DecimalSeparator = '.');

// The zero readings before the test of an earlier sounding file into the
// sounding's tip, sleeve and pore pressure signals; false when the file
// cannot be read.
bool InitZeroValues_TVO_File(TCpt& ASounding, const std::filesystem::path& FileName);

// A number as the sounding file's readers take it: blanks around allowed,
// the first "," or "." is the decimal mark; `defaultValue` for anything else.
double TvoFileNumber(std::string_view text, double defaultValue);

// Field `Position` (from 1; "CPT data" is field 1, the length field 2) of a
// record, as a number; 0 when it is missing, empty or not a number. A ","
// or "." is the decimal mark.
double GetValueFromTvoDataline(std::string_view Line, int Position);
// The field of the "Data"/"Format" value that holds the identity's column;
// 1 when the Format has none, 0 for identities that have no column.
int GetTVOColomnPos(std::string_view Format, TSignalIdent ident);

} // namespace terravox
