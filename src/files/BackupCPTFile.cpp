/*
 * Builds the backup file's lines and writes them. The header is written when a sounding starts,
 * and data lines are appended for each logger line. The free functions throw on file errors.
 * TCptBackupFile wraps them, catches any std::exception and reports only the first failure of a
 * sounding, both to the context's diagnostics and as a warning that TakeWriteWarning hands out
 * once. StartSounding resets that state, so each sounding reports its own first failure.
 */
#include "files/BackupCPTFile.h"

#include "base/Diagnostics.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "model/AppFolders.h"
#include "model/ProcessContext.h"
#include "model/SignalSetBuilder.h"

#include <array>
#include <filesystem>
#include <utility>

namespace terravox {

namespace {

// Four significant digits, then the decimals.
std::string Number(double value, int decimals) {
    // The decimal separator is passed as '.', whatever the locale.
    return FloatToStrF(value, TFloatFormat::ffFixed, 4, decimals, '.');
}

// The table's order fixes the order of the lines: qc, then fs, then Qt.
constexpr std::array<std::pair<TSignalIdent, const char*>, 3> DataSignals{{
    {TSignalIdent::qc_a, "qc,"},
    {TSignalIdent::fs_a, "fs,"},
    {TSignalIdent::Qt_a, "Qt,"},
}};

} // namespace

std::string BackupFileName(const TCpt& sounding) {
    return sounding.FileName + ".bak";
}

std::vector<std::string> BackupHeaderLines(const TCpt& sounding) {
    // Only the cone file's name goes into the header; its folder is dropped.
    const std::string cone =
        std::filesystem::path(StoredPathToNative(sounding.ConeInformation().ConeFile))
            .filename()
            .string();
    return {
        "Project number: " + SingleLineText(sounding.Jobnumber),
        "Test number: " + SingleLineText(sounding.SoundingNr),
        "Location: " + SingleLineText(sounding.Location),
        "Project name: " + SingleLineText(sounding.ProjectName),
        "Predrill depth: " + Number(sounding.PreDrill_m, 2),
        "Groundlevel: " + Number(sounding.GroundLevel, 2),
        "Cone: " + SingleLineText(cone),
    };
}

std::vector<std::string> BackupDataLines(const TCpt& sounding, std::string_view line) {
    std::vector<std::string> lines;
    // The logger line is flattened once and then reused by every data line.
    const std::string raw = SingleLineText(line);
    for (const auto& [ident, tag] : DataSignals) {
        const TSignal* signal = GetASignal(&sounding, ident);
        // A signal is skipped when it is absent, not enabled for adding values, or has no values
        // yet.
        if (signal == nullptr || !signal->AddSignalValEnable || signal->ValueList().empty())
            continue;
        const TSignalValue& last = signal->ValueList().back();
        // A newest sample at length exactly 0 gives no line.
        if (last.Length == 0.0f)
            continue;
        lines.push_back(tag + Number(last.Length, 2) + "," + Number(last.Value, 4) + "," + raw);
    }
    return lines;
}

void writebackupHeaderInfo(const TCpt& sounding) {
    WriteTextLines(BackupFileName(sounding), BackupHeaderLines(sounding));
}

void writebackupHeaderLine(const TCpt& sounding, std::string_view line) {
    const std::vector<std::string> lines = BackupDataLines(sounding, line);
    // When there are no data lines, the file is not touched and not created.
    if (!lines.empty())
        AppendTextLines(BackupFileName(sounding), lines);
}

TCptBackupFile::TCptBackupFile(TProcessContext& context) : FContext(context) {}

void TCptBackupFile::StartSounding(const TCpt& ASounding, bool header) {
    // The failure state is reset for every sounding, even one that writes no header.
    FFailed = false;
    FWarning.reset();
    // Without a header, an existing backup file is kept, and data lines are appended to it.
    if (!header)
        return;
    try {
        writebackupHeaderInfo(ASounding);
    } catch (const std::exception& error) {
        Failed(error.what(), BackupFileName(ASounding));
    }
}

void TCptBackupFile::writebackupHeaderLine(const TCpt& sounding, std::string_view Line) {
    try {
        terravox::writebackupHeaderLine(sounding, Line);
    } catch (const std::exception& error) {
        Failed(error.what(), BackupFileName(sounding));
    }
}

std::optional<std::string> TCptBackupFile::TakeWriteWarning() {
    // exchange returns the warning and clears it, so each warning is taken only once.
    return std::exchange(FWarning, std::nullopt);
}

void TCptBackupFile::Failed(const std::string& reason, const std::string& file) {
    // Later failures of the same sounding are neither logged nor warned about.
    if (FFailed)
        return;
    FFailed = true;
    FContext.Diagnostics().Warning("The backup file could not be written: " + reason, file);
    FWarning = tr("The backup file could not be written; the recording goes on.") + "\n" + reason;
}

} // namespace terravox
