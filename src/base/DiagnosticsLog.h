#pragma once

// The program's log file: one line per record, appended and closed each
// time so a killed program loses nothing; when it grows past a size it
// becomes "<name>.1" (the older ones move up, the oldest goes).

#include "base/Clock.h"
#include "base/Diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace terravox {

class TRotatingLogFile final : public IDiagnostics {
public:
    struct TLimits {
        std::uintmax_t MaxBytes = 1024 * 1024;
        // Old files kept beside the current one.
        int KeptFiles = 3;
    };

    // The folder must exist. The clock must outlive the log. A record that
    // cannot be written goes to `fallback` (standard error) when given.
    TRotatingLogFile(std::filesystem::path file, const IWallClock& clock, TLimits limits,
                     std::ostream* fallback);
    ~TRotatingLogFile() override;
    TRotatingLogFile(const TRotatingLogFile&) = delete;
    TRotatingLogFile& operator=(const TRotatingLogFile&) = delete;

    void Record(TDiagnosticLevel level, const std::string& message,
                const std::string& file) override;

    const std::filesystem::path& FileName() const { return FFile; }
    // "<name>.n"
    std::filesystem::path OldFileName(int n) const;

private:
    void WriteLine(const std::string& text);
    void RotateFor(std::uintmax_t bytes);

    std::filesystem::path FFile;
    const IWallClock& FClock;
    TLimits FLimits;
    std::ostream* FFallback;
    TRepeatFilter FRepeats;
};

} // namespace terravox
