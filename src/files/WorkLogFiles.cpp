/*
 * Keeps two records in the log folder: a work log and a today log. The work log is an INI file
 * with a WorkingDays list and, for each day, a numbered list of file names; the today log holds
 * media-folder|file lines. A finished sounding's files come from SoundingLogFiles. ListFiles
 * filters them and adds all but the calibration file to the work log through AddFilesToWorkLog,
 * which reads, edits and atomically replaces the whole INI. Only then does it append the lines to
 * the today log, cutting the append back if it fails.
 */
#include "files/WorkLogFiles.h"

#include "base/Cp1252.h"
#include "base/Diagnostics.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BrontixWrite.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>
#include <unordered_set>

namespace terravox {

namespace fs = std::filesystem;

namespace {

constexpr const char* WorkingDays = "WorkingDays";

// Rejects the C0 controls and DEL, so a name cannot break a today-log line or an INI entry; bytes
// from 0x80 up pass.
bool HasControlChar(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// Success is taken only when the folder is there afterwards, whatever create_directories reported.
void MakeLogFolder(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir))
        throw TFileError("Cannot create the log folder (" + error.message() + ")", dir);
}

// Adds the values not yet among the section's "Entry" + n (n = 1 ... Count);
// false when the count is no 16-bit number or would leave that range.
bool AddEntries(TIniFile& ini, const std::string& section, const std::vector<std::string>& values,
                bool& changed) {
    const int count = ini.ReadInteger(section, "Count", 0);
    // A negative or oversized Count refuses the whole section rather than guessing where its
    // entries end.
    if (count < 0 || count > std::numeric_limits<std::int16_t>::max())
        return false;
    // One pass over the section: a day with many files stays linear.
    std::unordered_set<std::string> listed;
    for (const std::string& line : ini.ReadSectionValues(section)) {
        const auto eq = line.find('=');
        const std::string_view key = TrimBlanks(std::string_view(line).substr(0, eq));
        int n = 0;
        // Only Entry1 to EntryCount count as listed: with Count=2, an Entry5 left in the section
        // is ignored, so its value is added again as Entry3.
        if (key.size() > 5 && key.substr(0, 5) == "Entry" && TryStrToInt(key.substr(5), n) &&
            n >= 1 && n <= count)
            listed.insert(std::string(TrimBlanks(std::string_view(line).substr(eq + 1))));
    }
    int n = count;
    for (const std::string& value : values) {
        // This also skips duplicates within values, since each added value joins listed.
        if (!listed.insert(value).second)
            continue;
        // Checked before each addition. With Count at 32767, one new value fails the call, even
        // though values added earlier in the call are already in the in-memory INI; the caller
        // then does not save it.
        if (n == std::numeric_limits<std::int16_t>::max())
            return false;
        ++n;
        // Example: Count=2 with values a (listed) and b gives Count=3 and Entry3=b, and a is left
        // alone.
        ini.WriteInteger(section, "Count", n);
        ini.WriteString(section, "Entry" + IntToStr(n), value);
        changed = true;
    }
    return true;
}

// The work log gets all or none of the files: it is read once and replaced
// whole, so a failure leaves it as it was. An unreadable file is not taken
// for an empty one, which would lose every day listed in it.
bool AddFilesToWorkLog(const fs::path& logDir, TDateTime now, const std::vector<std::string>& files,
                       const std::string& FileName) {
    try {
        if (std::any_of(files.begin(), files.end(),
                        [](const std::string& f) { return f.empty() || HasControlChar(f); }))
            return false;
        const fs::path path = logDir / FileName;
        std::error_code error;
        // An error from exists ends with false instead of treating the file as absent, which would
        // rewrite it with only today's entries.
        const bool exists = fs::exists(path, error);
        if (error)
            return false;
        TIniFile ini;
        if (exists) {
            const std::optional<std::string> bytes = ReadFileBytes(path);
            if (!bytes)
                return false;
            ini.SetText(Cp1252ToUtf8(*bytes));
        }
        const std::string day = WorkLogDaySection(now);
        bool changed = false;
        // WorkingDays is checked first; if the day section then fails, nothing is saved, so the
        // day is never listed without its files.
        if (!AddEntries(ini, WorkingDays, {day}, changed) || !AddEntries(ini, day, files, changed))
            return false;
        // Nothing is written when every name was already listed.
        if (changed)
            ReplaceFileAtomically(path, Utf8ToCp1252(ini.GetText()));
        return true;
    } catch (...) {
        return false;
    }
}

// One change: the lines go in together, or the file is cut back to what it was.
void AppendAllOrNothing(const fs::path& path, const std::vector<std::string>& lines) {
    std::error_code error;
    const bool existed = fs::exists(path, error);
    // If exists failed, error is still set and file_size is skipped, so the check below catches
    // that failure too.
    const std::uintmax_t oldSize = existed ? fs::file_size(path, error) : 0;
    if (error)
        throw TFileError("Cannot read the file's size (" + error.message() + ")", path);
    try {
        AppendTextLines(path, lines);
    } catch (...) {
        // The repair's own errors are dropped, so the append's exception is what the caller sees.
        std::error_code ignored;
        if (existed)
            fs::resize_file(path, oldSize, ignored);
        else
            fs::remove(path, ignored);
        throw;
    }
}

// Work log first, then the today log: a failure of either leaves the today
// log as it was, and the retry adds nothing twice to the work log.
void ListFiles(const std::vector<std::string>& files, std::size_t firstInWorkLog,
               const TLogPlace& place, IDiagnostics& diagnostics) {
    // listed feeds the today log, and workLog only the names at or after firstInWorkLog; an empty
    // name is dropped from both without a warning.
    std::vector<std::string> listed;
    std::vector<std::string> workLog;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty())
            continue;
        if (HasControlChar(files[i])) {
            diagnostics.Warning("A file name holding a control character is not listed in the "
                                "today log",
                                SingleLineText(files[i]));
            continue;
        }
        listed.push_back(files[i]);
        if (i >= firstInWorkLog)
            workLog.push_back(files[i]);
    }
    if (listed.empty())
        return;
    // The folder is made only when there is something to write.
    MakeLogFolder(place.Dir);
    if (!workLog.empty() && !AddFilesToWorkLog(place.Dir, place.Now, workLog, WorkLogName))
        throw TFileError("The files could not be added to the work log", place.Dir / WorkLogName);
    std::vector<std::string> lines;
    lines.reserve(listed.size());
    // Each line is MediaDir, flattened to one line, then a bar and the file name, the form
    // ReadTodayLog splits.
    for (const std::string& file : listed)
        lines.push_back(SingleLineText(place.MediaDir) + "|" + file);
    AppendAllOrNothing(place.Dir / TodayLogName, lines);
}

} // namespace

std::string WorkLogDaySection(TDateTime day) {
    return "Today_" + FormatDateDMY(day);
}

bool AddFileToWorkLog(const fs::path& logDir, TDateTime now, const std::string& AFile,
                      const std::string& FileName) {
    return AddFilesToWorkLog(logDir, now, {AFile}, FileName);
}

std::vector<std::string> SoundingLogFiles(const TCpt& ASounding) {
    const TCPTFileTypeSet& set = ASounding.OutputFileTypeSet;
    const std::string& name = ASounding.FileName;
    std::vector<std::string> files{ASounding.ConeInformation().ConeFile};
    if (set.Contains(TCPTFileType::TVX)) {
        files.push_back(TCpt::GetTVXzeroFileName(name));
        files.push_back(TCpt::GetTVXOneFileName(name));
    }
    if (set.Contains(TCPTFileType::TALVO))
        files.push_back(TCpt::GetTALVOName(name));
    if (set.Contains(TCPTFileType::GEF)) {
        files.push_back(name);
        // The names the end-of-test export gives the tests' GEF files.
        for (const auto& test : ASounding.PPDList())
            if (const auto* ppd = dynamic_cast<const TPPDTest*>(test.get()))
                files.push_back(ppd->PPDTVXFileName.empty() ? PPDTVXFileNameFor(name, ppd->Number)
                                                            : ppd->PPDTVXFileName);
    }
    if (set.Contains(TCPTFileType::BRONTIX)) {
        files.push_back(GetBrontixFileName(name, TBrontixFileKind::ft_RAW));
        files.push_back(GetBrontixFileName(name, TBrontixFileKind::ft_MOD));
    }
    // Removes every empty name, whichever output type it came from, after all are gathered.
    files.erase(std::remove(files.begin(), files.end(), std::string()), files.end());
    return files;
}

void WriteCptInTodayLog(const TCpt& ASounding, const TLogPlace& place, IDiagnostics& diagnostics) {
    std::vector<std::string> files = SoundingLogFiles(ASounding);
    // The calibration file is listed for the media copy, not as a day's work.
    const bool withCone = !ASounding.ConeInformation().ConeFile.empty();
    // The cone file is at index 0 only when it is not empty, since empty names were dropped;
    // otherwise the work log starts at the first sounding file.
    ListFiles(files, withCone ? 1 : 0, place, diagnostics);
}

void WritePPDInToDayLog(const TCpt& ASounding, const TPPDTest& APPD, const TLogPlace& place,
                        IDiagnostics& diagnostics) {
    if (ASounding.OutputFileTypeSet.Contains(TCPTFileType::TVX))
        ListFiles({APPD.PPDFileName}, 0, place, diagnostics);
}

void ClearToday_log(const fs::path& logDir) {
    const fs::path path = logDir / TodayLogName;
    std::error_code error;
    // An error from exists counts as missing: nothing is written and nothing is thrown.
    if (fs::exists(path, error))
        ReplaceFileAtomically(path, "");
}

std::vector<TTodayLogEntry> ReadTodayLog(const fs::path& logDir) {
    std::vector<TTodayLogEntry> entries;
    const auto lines = ReadTextLines(logDir / TodayLogName);
    if (!lines)
        return entries;
    for (const std::string& line : *lines) {
        if (line.empty())
            continue;
        // The line is split at the first bar: m|a|b gives MediaDir m and Path a|b.
        const auto bar = line.find('|');
        if (bar == std::string::npos)
            entries.push_back({{}, line});
        else
            entries.push_back({line.substr(0, bar), line.substr(bar + 1)});
    }
    return entries;
}

std::vector<std::string> WorkLogDayFiles(const fs::path& logDir, TDateTime day) {
    const TIniFile ini(logDir / WorkLogName, TIniMode::imBuffered);
    const std::string section = WorkLogDaySection(day);
    std::vector<std::string> files;
    const int count = ini.ReadInteger(section, "Count", 0);
    // The count is capped at 32767, as AddEntries writes it. A negative or missing Count yields no
    // files, and a missing entry yields an empty string.
    for (int n = 1; n <= std::min<int>(count, std::numeric_limits<std::int16_t>::max()); ++n)
        files.push_back(ini.ReadString(section, "Entry" + IntToStr(n), ""));
    return files;
}

} // namespace terravox
