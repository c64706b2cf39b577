#pragma once

// The today log (the files written since the media copy last took them) and
// the work log (per calendar day, the files written that day), both in the
// log folder.

#include "base/DateTime.h"

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {

class IDiagnostics;
class TCpt;
class TPPDTest;

inline constexpr const char* TodayLogName = "Today.log";
inline constexpr const char* WorkLogName = "Today.ini";

// Where the logs go and the moment of writing, which decides the day.
struct TLogPlace {
    // The log folder as this machine writes it; created when missing.
    std::filesystem::path Dir;
    TDateTime Now = 0.0;
    // The removable-media folder each today-log line starts with.
    std::string MediaDir;
};

// "Today_" + dd-mm-yyyy: the work log's section of that day.
std::string WorkLogDaySection(TDateTime day);

// Adds AFile to the day's section of the work log `FileName` in `logDir`,
// and the day to the list of working days, each only when not yet listed
// (exact match). The file is saved once, atomically. False on any error, and
// when a count is past the 16-bit range the file keeps its counts in.
bool AddFileToWorkLog(const std::filesystem::path& logDir, TDateTime now, const std::string& AFile,
                      const std::string& FileName);

// The files a finished sounding wrote, in the order the today log lists
// them: the calibration file first, then those of its own output set (legacy
// zero and data file, sounding file, GEF file and its dissipation tests' GEF
// files, raw and processed BRX file). Empty names are left out.
std::vector<std::string> SoundingLogFiles(const TCpt& ASounding);

// Lists the finished sounding's files: first each but the calibration file
// in the work log, then all in the today log in one append that is taken
// back when it fails. Throws TFileError when the folder cannot be made, a
// file did not go into the work log, or the today log cannot be written.
// A path holding a control character is left out of both and reported.
void WriteCptInTodayLog(const TCpt& ASounding, const TLogPlace& place, IDiagnostics& diagnostics);
// A dissipation test that started: its legacy file, when the sounding writes
// one (its GEF file is listed with the sounding's). Throws as above.
void WritePPDInToDayLog(const TCpt& ASounding, const TPPDTest& APPD, const TLogPlace& place,
                        IDiagnostics& diagnostics);
// Empties the today log; nothing when it is missing. Throws TFileError.
void ClearToday_log(const std::filesystem::path& logDir);

struct TTodayLogEntry {
    std::string MediaDir;
    std::string Path;
};
// The today log's lines; empty when it is missing. A line without "|" is a
// path alone.
std::vector<TTodayLogEntry> ReadTodayLog(const std::filesystem::path& logDir);
// The files the work log lists for the day of `day`.
std::vector<std::string> WorkLogDayFiles(const std::filesystem::path& logDir, TDateTime day);

} // namespace terravox
