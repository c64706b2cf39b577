/*
 * Hands the files the today log lists on to a removable medium or to an e-mail list. Both copy
 * paths go the same way first: ask for the medium, resolve the media folder through
 * ResolveMediaDir, then wait for room on it. CopyToMedia then copies each file under a temporary
 * name. CopyToMediaCompressed instead gathers the files with AddTodayLogFiles, packs them with
 * ZipFiles and copies the one archive. Prompts, drive queries and diagnostics all go through
 * TMediaCopySeams. The today log is emptied only when a run reaches its end.
 */
#include "files/E_mail_routines.h"

#include "base/AsciiCase.h"
#include "base/Diagnostics.h"
#include "base/Prompts.h"
#include "base/RemovableDrives.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "files/WorkLogFiles.h"
#include "model/AppFolders.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

// "E:", "E:\" or "E:/" followed by the rest of the path.
bool StartsWithDriveLetter(const std::string& text) {
    return text.size() >= 2 && text[1] == ':' &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

std::string WithoutDrive(const std::string& text) {
    // Drops the drive letter and its colon, then any leading separators: "E:\Backup" gives
    // "Backup" and "E:\" gives an empty text.
    std::string rest = text.substr(2);
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'))
        rest.erase(rest.begin());
    return rest;
}

bool Confirmed(IPrompts& prompts, const std::string& text) {
    return prompts.Show(TPromptKind::pkConfirmation, text,
                        {TPromptButton::pbOk, TPromptButton::pbCancel}) == TPromptButton::pbOk;
}

bool InsertMedium(IPrompts& prompts) {
    return Confirmed(prompts, tr("Insert USB Stick or connect an external hard disk.") + "\n" +
                                  tr("Press <OK> when ready."));
}

// Waits until the medium has room: at least MediaFullBytes before any
// question, more than that once the operator was asked. False on "Cancel".
bool WaitForRoom(const TMediaCopySeams& seams, const fs::path& folder) {
    // A drive that reports no free-space figure counts as 0 bytes free, so it is treated as full.
    auto measure = [&] { return seams.Drives.FreeBytes(folder).value_or(0); };
    if (measure() >= MediaFullBytes)
        return true;
    // The question repeats after each OK until a new measurement is above the limit; Cancel in any
    // round ends with false.
    do {
        if (!Confirmed(seams.Prompts,
                       tr("Media full:  Insert new media") + "\n" + tr("Press <OK> when ready.")))
            return false;
    } while (measure() <= MediaFullBytes);
    return true;
}

// The today log's paths; none when it is missing.
std::vector<std::string> TodayLogPaths(const fs::path& logDir) {
    const fs::path log = logDir / TodayLogName;
    std::error_code error;
    // A log that exists but cannot be read is an error. A missing log, or one whose existence
    // check fails, goes on to ReadTodayLog.
    if (fs::exists(log, error) && !ReadTextLines(log))
        throw TFileError("The today log cannot be read", log);
    std::vector<std::string> paths;
    for (const TTodayLogEntry& entry : ReadTodayLog(logDir))
        paths.push_back(entry.Path);
    return paths;
}

bool FileExists(const fs::path& path) {
    std::error_code error;
    // The error_code overload turns an unreadable path into "missing" instead of throwing; folders
    // and other non-regular entries also count as missing.
    return fs::is_regular_file(path, error);
}

// Copies under a temporary name, checks the size and renames, so a copy cut
// short never stands in for the file and an older file of that name is not
// mistaken for a fresh copy.
std::error_code CopyWhole(const fs::path& source, const fs::path& dest) {
    // E.g. "S12.gef" is first written as "S12.gef.part" in the same folder, so the final rename
    // stays within that folder.
    const fs::path part = dest.parent_path() / (dest.filename().string() + ".part");
    std::error_code error;
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, error);
    if (!error) {
        const auto want = fs::file_size(source, error);
        // Sizes are compared only when both size reads succeeded; a failed read keeps its own
        // error rather than io_error.
        if (!error && fs::file_size(part, error) != want && !error)
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        fs::rename(part, dest, error);
    // Any failure, a failed rename included, removes the part file; errors of that removal are
    // dropped, so the first error is the one returned.
    if (error) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
    return error;
}

// The folder the files go to, created when missing; nothing when the drive
// is not there or the folder cannot be made (the operator was told).
std::optional<fs::path> PrepareTarget(const TMediaCopyJob& job, const TMediaCopySeams& seams,
                                      TMediaCopyOutcome& failure) {
    // Preset so that the early return for a missing drive reports mcNoDrive; only the folder
    // failure below changes it.
    failure = TMediaCopyOutcome::mcNoDrive;
    const auto target = ResolveMediaDir(job.MediaDir, seams.Drives);
    if (!target) {
        seams.Prompts.Error(tr("Drive") + " [" + job.MediaDir + "] " + tr("not found.") + "\n" +
                            tr("No files copied."));
        return std::nullopt;
    }
    fs::path folder = target->Folder;
    if (target->DriveRoot) {
        // Only one plain name may lead into a folder on the medium.
        const std::string& project = job.ProjectFolder;
        // The filename check rejects names with separators such as "A/B"; "." and ".." pass that
        // check, so they are excluded by name.
        if (!project.empty() && project != "." && project != ".." &&
            fs::path(project).filename() == project)
            folder /= project;
    }
    std::error_code error;
    fs::create_directory(folder, error);
    // create_directory makes only the last level, so a missing parent fails; an error is tolerated
    // when the folder exists anyway.
    if (error && !fs::is_directory(folder)) {
        seams.Diagnostics.Error(WithSystemReason("The media folder cannot be made", error.value()),
                                folder.string());
        seams.Prompts.Error(tr("File not copied") + ": " + folder.string());
        failure = TMediaCopyOutcome::mcFailed;
        return std::nullopt;
    }
    return folder;
}

// The medium question, the drive and the room on it, in this order: the
// free space only means something once the operator has put the medium in.
std::optional<fs::path> MediumReady(const TMediaCopyJob& job, const TMediaCopySeams& seams,
                                    TMediaCopyOutcome& failure) {
    // Preset so that a declined medium question reports mcCancelled; PrepareTarget sets its own
    // outcome.
    failure = TMediaCopyOutcome::mcCancelled;
    if (!InsertMedium(seams.Prompts))
        return std::nullopt;
    auto folder = PrepareTarget(job, seams, failure);
    // Room is awaited only once the folder exists; Cancel there becomes mcMediaFull.
    if (folder && !WaitForRoom(seams, *folder)) {
        failure = TMediaCopyOutcome::mcMediaFull;
        return std::nullopt;
    }
    return folder;
}

void ClearTodayLog(const TMediaCopyJob& job) {
    if (job.EraseToday)
        ClearToday_log(job.LogDir);
}

// Abandons an unclosed archive with zip_discard, so an exception while filling it writes nothing.
// After a successful zip_close the pointer is released, because zip_close has already freed the
// archive.
struct TZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

} // namespace

std::optional<TMediaTarget> ResolveMediaDir(const std::string& MediaDir, IRemovableDrives& drives) {
    // An empty setting, or one that starts with a drive letter, means the first USB volume. The
    // letter is not matched against that volume; only the rest of the path is kept.
    if (MediaDir.empty() || StartsWithDriveLetter(MediaDir)) {
        const auto volumes = drives.GetUSBLogicalDriveLetter();
        if (volumes.empty())
            return std::nullopt;
        const fs::path root = volumes.front().MountPoint;
        const std::string rest = MediaDir.empty() ? std::string() : WithoutDrive(MediaDir);
        // E.g. "E:\" gives the volume root with DriveRoot true; "E:\Backup" gives Backup under
        // that root with DriveRoot false.
        if (rest.empty())
            return TMediaTarget{root, true};
        return TMediaTarget{root / StoredPathToNative(rest), false};
    }
    const fs::path folder = fs::path(StoredPathToNative(MediaDir)).lexically_normal();
    // Any other text must lie on a volume VolumeRoot finds. It is a drive root when
    // lexically_relative to that root gives ".".
    const auto root = drives.VolumeRoot(folder);
    if (!root)
        return std::nullopt;
    const bool driveRoot = folder.lexically_relative(root->lexically_normal()) == ".";
    return TMediaTarget{folder, driveRoot};
}

TMediaCopyResult CopyToMedia(const TMediaCopyJob& job, const TMediaCopySeams& seams) {
    TMediaCopyResult result;
    TMediaCopyOutcome failure{};
    const auto folder = MediumReady(job, seams, failure);
    if (!folder)
        return {failure, {}};
    for (const std::string& line : TodayLogPaths(job.LogDir)) {
        const fs::path source = StoredPathToNative(line);
        // Listed files that no longer exist are passed over without a message.
        if (!FileExists(source))
            continue;
        // Only the file name is kept, so two listed files of one name meet at one destination and
        // the later replaces the earlier.
        const fs::path dest = *folder / source.filename();
        if (const std::error_code error = CopyWhole(source, dest)) {
            seams.Diagnostics.Error(
                WithSystemReason("A file was not copied to the medium", error.value()),
                dest.string());
            // Access denied only reports and goes on. Any other failure asks, and Cancel ends with
            // the files written so far in Written.
            if (error == std::errc::permission_denied) {
                seams.Prompts.Error(job.MediaDir + " " + tr("Access denied") + " " +
                                    source.filename().string());
            } else if (seams.Prompts.Show(
                           TPromptKind::pkError, tr("File not copied") + ": " + dest.string(),
                           {TPromptButton::pbOk, TPromptButton::pbCancel}) != TPromptButton::pbOk) {
                result.Outcome = TMediaCopyOutcome::mcCancelled;
                return result;
            }
        } else {
            result.Written.push_back(dest);
        }
        // Room is checked after every file, copied or not; Cancel here ends the run before the
        // today log is touched.
        if (!WaitForRoom(seams, *folder)) {
            result.Outcome = TMediaCopyOutcome::mcMediaFull;
            return result;
        }
    }
    // Reached only when every listed file was handled, so the log is emptied even when a file was
    // passed over after an error.
    ClearTodayLog(job);
    return result;
}

TMediaCopyResult CopyToMediaCompressed(const TMediaCopyJob& job, const TMediaCopySeams& seams) {
    TMediaCopyOutcome failure{};
    const auto folder = MediumReady(job, seams, failure);
    if (!folder)
        return {failure, {}};
    std::vector<std::string> files;
    // A fresh list is used. AddTodayLogFiles leaves out files whose name is already taken, and
    // that matters because archive entries carry the file name only.
    AddTodayLogFiles(job.LogDir, files);
    TMediaCopyResult result;
    // With no existing listed file, no archive is made and nothing is written. The outcome is
    // still mcDone, and the today log is cleared when EraseToday is set.
    if (!files.empty()) {
        fs::path archive;
        try {
            archive = ZipFiles(files, StoredPathToNative(job.SoundingFileName));
        } catch (const TFileError& error) {
            seams.Diagnostics.Exception(TDiagnosticLevel::dlError, "No archive for the medium",
                                        error);
            seams.Prompts.Error(tr("File not copied") + ": " + error.Path().string());
            return {TMediaCopyOutcome::mcFailed, {}};
        }
        const fs::path dest = *folder / archive.filename();
        if (const std::error_code error = CopyWhole(archive, dest)) {
            seams.Diagnostics.Error(
                WithSystemReason("The archive was not copied to the medium", error.value()),
                dest.string());
            seams.Prompts.Error(tr("File not copied") + ": " + dest.string());
            return {TMediaCopyOutcome::mcFailed, {}};
        }
        result.Written.push_back(dest);
    }
    ClearTodayLog(job);
    return result;
}

bool FindSuBStringInStringList(const std::vector<std::string>& list, const std::string& FileName) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
        // Each entry goes through StoredPathToNative before its name is taken; letter case counts
        // here, unlike in the full-path check of AddTodayLogFiles.
        return fs::path(StoredPathToNative(entry)).filename().string() == FileName;
    });
}

void AddTodayLogFiles(const fs::path& logDir, std::vector<std::string>& EmailFileList) {
    for (const std::string& line : TodayLogPaths(logDir)) {
        const std::string path = StoredPathToNative(line);
        if (!FileExists(path))
            continue;
        const bool listed =
            std::any_of(EmailFileList.begin(), EmailFileList.end(),
                        [&](const std::string& entry) { return EqualsNoCase(entry, path); });
        // With "C:\a\x.gef" listed, "D:\b\x.gef" is not added: a name already in the list keeps
        // out files from other folders.
        if (listed || FindSuBStringInStringList(EmailFileList, fs::path(path).filename().string()))
            continue;
        EmailFileList.push_back(path);
        // Sorting after each addition keeps the list in byte order of the full paths, with
        // upper-case letters before lower-case.
        std::sort(EmailFileList.begin(), EmailFileList.end());
    }
}

fs::path ZipFiles(const std::vector<std::string>& FileList, const std::string& Filename) {
    if (FileList.empty())
        return {};
    fs::path name;
    // Without a name, the archive is named after the first file's folder: for "/data/S12/a.gef" it
    // is "/data/S12/S12.Zip".
    if (Filename.empty()) {
        const fs::path folder = fs::path(StoredPathToNative(FileList.front())).parent_path();
        name = folder / (folder.filename().string() + ".Zip");
    } else {
        name = Filename + ".Zip";
    }
    std::error_code error;
    // Made absolute and normalised, so the self-check in the loop compares like with like.
    name = fs::absolute(name, error).lexically_normal();
    const fs::path part = name.parent_path() / (name.filename().string() + ".part");
    fs::remove(part, error);

    int code = 0;
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        const std::string reason = zip_error_strerror(&failure);
        zip_error_fini(&failure);
        throw TFileError("The archive cannot be made (" + reason + ")", name);
    }
    std::vector<std::string> taken;
    for (const std::string& entry : FileList) {
        const fs::path file = fs::absolute(StoredPathToNative(entry), error).lexically_normal();
        const std::string base = file.filename().string();
        // Skips the archive itself and any later file whose base name is already an entry; of
        // equal names, the first wins.
        if (file == name || std::find(taken.begin(), taken.end(), base) != taken.end())
            continue;
        zip_source_t* source = zip_source_file(archive.get(), file.c_str(), 0, -1);
        // After a failed add, the source still belongs to the caller and is freed here; after a
        // successful add, libzip owns it.
        if (source == nullptr ||
            zip_file_add(archive.get(), base.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const std::string reason = zip_strerror(archive.get());
            if (source != nullptr)
                zip_source_free(source);
            throw TFileError("The file cannot go into the archive (" + reason + ")", file);
        }
        taken.push_back(base);
    }
    // libzip reads the added files and writes the archive only at zip_close. If that fails, the
    // archive stays open and the deleter discards it as the throw unwinds.
    if (zip_close(archive.get()) < 0) {
        const std::string reason = zip_strerror(archive.get());
        fs::remove(part, error);
        throw TFileError("The archive cannot be written (" + reason + ")", name);
    }
    archive.release();
    // The archive takes its final name only once it is complete, so an archive cut short never
    // carries that name.
    fs::rename(part, name, error);
    if (error) {
        std::error_code ignored;
        fs::remove(part, ignored);
        throw TFileError(WithSystemReason("The archive cannot be renamed", error.value()), name);
    }
    return name;
}

} // namespace terravox
