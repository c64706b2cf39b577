/*
 * Appends time-stamped lines to a log file and rotates it by size. Record filters repeats the same
 * way the stream sink does. WriteLine stamps each line with the clock's local time, calls
 * RotateFor with the line's length, opens the file for append, and reports a failed write to the
 * fallback stream. Rotation drops the oldest file, shifts <name>.1 onwards up by one and renames
 * the current file to <name>.1.
 */
#include "base/DiagnosticsLog.h"

#include "base/DateTime.h"
#include "base/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

TRotatingLogFile::TRotatingLogFile(fs::path file, const IWallClock& clock, TLimits limits,
                                   std::ostream* fallback)
    : FFile(std::move(file)), FClock(clock), FLimits(limits), FFallback(fallback) {}

TRotatingLogFile::~TRotatingLogFile() {
    // Writes a pending repeat count so the last run is not lost.
    if (const int repeats = FRepeats.TakeRepeats(); repeats > 0)
        WriteLine(RepeatedText(repeats));
}

fs::path TRotatingLogFile::OldFileName(int n) const {
    fs::path name = FFile;
    name += "." + std::to_string(n);
    return name;
}

void TRotatingLogFile::Record(TDiagnosticLevel level, const std::string& message,
                              const std::string& file) {
    int repeated = 0;
    if (!FRepeats.Pass(level, message, file, repeated))
        return;
    if (repeated > 0)
        WriteLine(RepeatedText(repeated));
    WriteLine(DiagnosticText(level, message, file));
}

void TRotatingLogFile::RotateFor(std::uintmax_t bytes) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(FFile, error);
    // An empty or missing file is never rotated, so a single line longer than MaxBytes is still
    // written. With MaxBytes 1048576, a 1048500-byte file rotates before a 100-byte line.
    if (error || size == 0 || size + bytes <= FLimits.MaxBytes)
        return;
    // Failures here leave a longer file, which the next record tries again.
    fs::remove(OldFileName(FLimits.KeptFiles), error);
    // Renames run from the highest number down, so no file is overwritten before it has moved.
    for (int n = FLimits.KeptFiles - 1; n >= 1; --n)
        fs::rename(OldFileName(n), OldFileName(n + 1), error);
    // With KeptFiles 0 nothing old is kept: the current file is deleted and writing starts afresh.
    if (FLimits.KeptFiles >= 1)
        fs::rename(FFile, OldFileName(1), error);
    else
        fs::remove(FFile, error);
}

void TRotatingLogFile::WriteLine(const std::string& text) {
    const TDateTime now = FClock.Now();
    const TDateParts p = DecodeDateTime(now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second);
    // UTF-8 and LF: a file for developers' tools, not for the field offices.
    const std::string line = stamp + text + "\n";
    RotateFor(line.size());
    // errno is cleared so that the fallback message reflects this open or write and not an earlier
    // call.
    errno = 0;
    std::ofstream out(FFile, std::ios::binary | std::ios::app);
    out << line;
    out.close();
    if (!out && FFallback != nullptr) {
        const std::string reason = WithSystemReason("Cannot write the log file", errno);
        *FFallback << reason << " " << FFile.string() << ": " << text << '\n' << std::flush;
    }
}

} // namespace terravox
