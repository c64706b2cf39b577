#pragma once

// Handing a sounding's files on: copied to a removable medium one by one or
// packed into one archive, and the list of files waiting for the e-mail. The
// files are the ones the today log lists.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace terravox {

class IDiagnostics;
class IPrompts;
class IRemovableDrives;

// Below this many free bytes the medium counts as full.
inline constexpr std::uintmax_t MediaFullBytes = 100000;

struct TMediaCopySeams {
    IPrompts& Prompts;
    IRemovableDrives& Drives;
    IDiagnostics& Diagnostics;
};

struct TMediaCopyJob {
    // The log folder holding the today log.
    std::filesystem::path LogDir;
    // The removable-media folder as the settings hold it: a drive letter
    // ("E:\") or nothing means the first USB volume, "E:\Backup" the folder
    // Backup on it; any other text is a folder of this machine.
    std::string MediaDir;
    // The project number as one plain folder name (FilterPathSegment); the
    // files go into that folder when the media folder is a volume's root.
    std::string ProjectFolder;
    // The sounding's file name; the archive is this + ".Zip".
    std::string SoundingFileName;
    // Empty the today log when all its files were handed on.
    bool EraseToday = false;
};

enum class TMediaCopyOutcome {
    // Every file of the today log was handled (a single file may have failed
    // and been passed over by the operator).
    mcDone,
    mcCancelled,
    mcNoDrive,
    // "Cancel" on a full medium.
    mcMediaFull,
    // The archive could not be made or copied.
    mcFailed,
};

struct TMediaCopyResult {
    TMediaCopyOutcome Outcome = TMediaCopyOutcome::mcDone;
    // The files written on the medium, in order.
    std::vector<std::filesystem::path> Written;
};

// Where MediaDir puts the files: the folder, and whether it is a volume's
// root. Nothing when its volume is not there.
struct TMediaTarget {
    std::filesystem::path Folder;
    bool DriveRoot = false;
};
std::optional<TMediaTarget> ResolveMediaDir(const std::string& MediaDir, IRemovableDrives& drives);

// Copies every file the today log lists into the media folder. Throws
// TFileError only when the today log exists but cannot be read.
TMediaCopyResult CopyToMedia(const TMediaCopyJob& job, const TMediaCopySeams& seams);
// Packs the today log's files into one archive beside the sounding's files
// and copies it into the media folder. Throws as CopyToMedia.
TMediaCopyResult CopyToMediaCompressed(const TMediaCopyJob& job, const TMediaCopySeams& seams);

// True when an entry's file name (without folder) is exactly `FileName`.
bool FindSuBStringInStringList(const std::vector<std::string>& list, const std::string& FileName);

// Adds the today log's files to `list` (the files waiting to be e-mailed):
// each existing file that is neither in it yet (full path, letter case
// ignored) nor of the same name as one in it; the list stays sorted. Throws
// TFileError when the today log exists but cannot be read.
void AddTodayLogFiles(const std::filesystem::path& logDir, std::vector<std::string>& EmailFileList);

// Packs the files into the archive `Filename` + ".Zip" (a name without a
// folder lies in the working folder), or with an empty name into the first
// file's folder, named after that folder. Entries carry the file name only;
// of equal names the first is taken, and the archive never holds itself. The
// archive is written under a temporary name and then renamed. An empty list
// makes nothing and returns an empty path. Throws TFileError.
std::filesystem::path ZipFiles(const std::vector<std::string>& FileList,
                               const std::string& Filename);

} // namespace terravox
