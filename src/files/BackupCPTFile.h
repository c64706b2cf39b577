#pragma once

// The backup file of a friction-jacket sounding: a short header when the test
// starts and, for every logger line, the newest qc_a, fs_a and Qt_a samples
// with the line. It is the only file written while such a sounding is pushed.

#include "model/SoundingFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TProcessContext;

// The sounding's file name with ".bak" appended.
std::string BackupFileName(const TCpt& sounding);
// The seven header lines.
std::vector<std::string> BackupHeaderLines(const TCpt& sounding);
// The "qc,", "fs," and "Qt," lines of one logger line, for each signal that
// takes samples and whose newest sample lies below length 0. Numbers always
// with ".": the parts are separated by commas.
std::vector<std::string> BackupDataLines(const TCpt& sounding, std::string_view line);

// Replaces the backup file by the header. Throws TFileError.
void writebackupHeaderInfo(const TCpt& sounding);
// Appends the data lines of one logger line, creating the file when missing,
// in one flushed append. Throws TFileError.
void writebackupHeaderLine(const TCpt& sounding, std::string_view line);

// What the sounding hands every line to. Nothing is thrown into the line
// handling and recording goes on; the first failure of a sounding is kept
// for the main tick to show.
class TCptBackupFile final : public IBackupFile {
public:
    // Failures are recorded in the context's diagnostics; it must outlive
    // the writer.
    explicit TCptBackupFile(TProcessContext& context);

    // Each sounding's own first failure is reported.
    void StartSounding(const TCpt& ASounding, bool header) override;
    void writebackupHeaderLine(const TCpt& sounding, std::string_view Line) override;
    std::optional<std::string> TakeWriteWarning() override;

private:
    void Failed(const std::string& reason, const std::string& file);

    TProcessContext& FContext;
    bool FFailed = false;
    std::optional<std::string> FWarning;
};

} // namespace terravox
