#pragma once

// The legacy dissipation file (".Dnn") of one dissipation test: a two-line
// header (the zero file of the sounding, the depth) and one line per stored
// sample; and its reader for "Open diss".

#include "model/PPDTest.h"

#include <filesystem>
#include <optional>
#include <string>

namespace terravox {

class TCpt;
struct TAppSettings;
struct TPPDStatusTexts;

struct TTvxPPDName {
    std::string FileName;
    // 1 to 99; 0 for the overflow name "...DZZ".
    int Number = 0;
};
// The sounding's file name without its extension + ".D" + the first
// two-digit number from 01 to 99 whose file does not exist yet; "DZZ" in
// place of ".Dnn" when all are taken.
TTvxPPDName GetAvailableTVXPPDFName(const std::string& soundingFileName);
// GetAvailableTVXPPDFName into the test's PPDFileName; the test's Number
// becomes the file's number (kept when the name is the overflow one).
void GeneratePPDFilename(TPPDTest& APPD, const std::string& soundingFileName);

// The two header lines; the depth with a point as the decimal mark.
std::string TVXPPDHeaderLine1(const TCpt& ASounding);
std::string TVXPPDHeaderLine2(const TPPDTest& APPD);
// "seconds|u count|qc count|" of a stored sample: u in tenths of MPa (bar)
// and qc divided by the sounding's legacy scale factors, rounded.
std::string TVXPPDDataLine(const TPPDTest& APPD, const TCpt& ASounding, const TDispValue& sample);
// Creates or empties the test's file with its header (replaced at once).
// Throws TFileError.
void SaveAsTVXPPFile(const TPPDTest& APPD, const TCpt& ASounding);
// Appends and flushes the line of the test's newest stored sample. Throws
// TFileError.
void WriteTVXPPDDataLine(const TPPDTest& APPD, const TCpt& ASounding);

// The zero file a dissipation file names on its first line, in the
// dissipation file's own folder; nothing for a missing or unreadable file
// or a name that is no file name.
std::optional<std::filesystem::path> GetTVX0FileNameFromPPD(const std::filesystem::path& FileName);
// The samples of a dissipation file into the test; the pore pressure scale
// comes from the sounding's channel-3 calibration, read from the zero file
// before. The depth is read in metres and kept in cm. qc is not in the
// file's lines as the other readers know it and stays 0. False for a file
// that cannot be read or holds no sample line.
bool LoadPPDTVXFileChart(TPPDTest& APPD, const TCpt& ASounding,
                         const std::filesystem::path& FileName, TPPDStatusTexts* Status);
// Both: the zero file into `ASounding`, then the samples into the test.
bool ImportPPDTVXChart(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                       const TAppSettings& settings, TPPDStatusTexts* Status = nullptr);
// The legacy dissipation file's name: an extension of "D" and two more
// characters.
bool IsItATVXPPDFileName(const std::filesystem::path& FileName);

} // namespace terravox
