// Calibration files from removable drives into the instrument library.

#include "base/AsciiCase.h"
#include "base/IniFile.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "calibration/InstruLibUnit.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

// A drive is anyone's: the search never leaves the roots through a link,
// and its depth does not depend on what ran before.
void SearchFolder(const fs::path& dir, int depth, std::vector<fs::path>& found) {
    std::error_code error;
    // A read error ends the listing of this folder quietly; files already found stay in the
    // result.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        // symlink_status does not follow links. A link to a folder is therefore never entered, and
        // a link to a file is not a regular file, so it is skipped.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (fs::is_directory(status)) {
            // Roots start at depth 1. A folder at depth UsbSearchDepth is scanned, but its
            // subfolders are not.
            if (depth < UsbSearchDepth)
                SearchFolder(it->path(), depth + 1, found);
            continue;
        }
        if (!fs::is_regular_file(status) || !EqualsNoCase(it->path().extension().string(), ".cal"))
            continue;
        std::error_code sizeError;
        const std::uintmax_t size = fs::file_size(it->path(), sizeError);
        // The size is checked before the file is parsed, so an oversized file is never read.
        if (sizeError || size > MaxCalFileSize)
            continue;
        const TIniFile ini(it->path(), TIniMode::imBuffered);
        // A file counts as a calibration file when it has a non-empty Instrument CalDate or a
        // non-empty General Extra key.
        if (!ini.ReadString("Instrument", "CalDate", "").empty() ||
            !ini.ReadString("General", "Extra", "").empty())
            found.push_back(it->path());
    }
}

TImportResult Refused(const fs::path& source, std::string reason) {
    return {source, TImportOutcome::Refused, std::move(reason)};
}

TImportResult ImportOne(TProcessContext& context, const TAppSettings& settings,
                        const fs::path& libraryDir, const fs::path& source,
                        const TReplaceQuestion& askReplace) {
    std::error_code error;
    // The status is read without following links, so a link is refused even when it points at a
    // regular file.
    const fs::file_status status = fs::symlink_status(source, error);
    if (error || !fs::exists(status))
        return Refused(source, "no longer there");
    if (fs::is_symlink(status))
        return Refused(source, "not a regular file");
    if (!fs::is_regular_file(status))
        return Refused(source, "not a regular file");
    const std::uintmax_t size = fs::file_size(source, error);
    if (error || size > MaxCalFileSize)
        return Refused(source, "larger than 1 MiB");
    // Read once: what is checked is what is copied.
    const std::optional<std::string> bytes = ReadFileBytes(source);
    if (!bytes)
        return Refused(source, "cannot be read");
    const fs::path name = source.filename();
    const fs::path target = libraryDir / name;

    // The loaders check a copy in the library folder, so a file that changes
    // on the drive after the check cannot slip in.
    const fs::path probe = libraryDir / (".import-" + name.string() + ".tmp");
    try {
        // An error creating the folder is ignored here; it surfaces as a failure of the write
        // below.
        fs::create_directories(libraryDir, error);
        ReplaceFileAtomically(probe, *bytes);
    } catch (const TFileError& failure) {
        context.Diagnostics().Exception(TDiagnosticLevel::dlError, "Import failed", failure,
                                        source.string());
        return Refused(source, "cannot be written into the library: " + failure.Reason());
    }
    const bool accepted = ProbeCalibrationFile(context, settings, probe).has_value();
    fs::remove(probe, error);
    if (!accepted)
        return Refused(source, "calibration certificate or date not accepted");

    // Because of symlink_status, a dangling link counts as an existing target.
    if (fs::exists(fs::symlink_status(target, error))) {
        const std::optional<std::string> present = ReadFileBytes(target);
        // When the bytes are the same, nothing is written and the result is Identical rather than
        // Imported.
        if (present && *present == *bytes)
            return {source, TImportOutcome::Identical, {}};
        // An empty question function refuses every replacement.
        if (!askReplace || !askReplace(name.string()))
            return Refused(source, "a different file of that name is in the library");
    }
    try {
        // Any earlier .bak of that name is overwritten. When there is no readable target, no
        // backup is made.
        if (const std::optional<std::string> present = ReadFileBytes(target))
            // The replaced file holds the cone's metres: keep it.
            ReplaceFileAtomically(libraryDir / (name.string() + ".bak"), *present);
        ReplaceFileAtomically(target, *bytes);
    } catch (const TFileError& failure) {
        context.Diagnostics().Exception(TDiagnosticLevel::dlError, "Import failed", failure,
                                        source.string());
        return Refused(source, "cannot be written into the library: " + failure.Reason());
    }
    context.Diagnostics().Info("Calibration file imported", target.string());
    return {source, TImportOutcome::Imported, {}};
}

} // namespace

std::vector<fs::path> FindCalFilesOnDrives(const std::vector<fs::path>& roots) {
    std::vector<fs::path> found;
    for (const fs::path& root : roots)
        SearchFolder(root, 1, found);
    // Sorting puts the paths from all roots into one order, whatever order the directory iteration
    // returned.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<TImportResult> ImportCalibrationFiles(TProcessContext& context,
                                                  const TAppSettings& settings,
                                                  const fs::path& libraryDir,
                                                  const std::vector<fs::path>& files,
                                                  const TReplaceQuestion& askReplace) {
    std::vector<TImportResult> results;
    // Gives one result per input path, in input order; each refusal is also logged as a warning.
    for (const fs::path& file : files) {
        results.push_back(ImportOne(context, settings, libraryDir, file, askReplace));
        if (results.back().Outcome == TImportOutcome::Refused)
            context.Diagnostics().Warning("Calibration file not imported: " + results.back().Reason,
                                          file.string());
    }
    return results;
}

std::string ImportRefusalMessage(const std::vector<TImportResult>& results) {
    // The message stays empty when nothing was refused. The heading is added once, before the
    // first refused file.
    std::string message;
    for (const TImportResult& result : results) {
        if (result.Outcome != TImportOutcome::Refused)
            continue;
        if (message.empty())
            message = tr("These files were not imported:");
        // The reason is passed through tr as stored, so a reason that appends failure.Reason() is
        // looked up with that text included.
        message += "\n" + result.Source.filename().string() + ": " + tr(result.Reason.c_str());
    }
    return message;
}

} // namespace terravox
