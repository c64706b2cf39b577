/*
 * Finds the files a run wrote by comparing two scans of the watched paths. Each scan records the
 * modification time and size of every regular file, searching folders recursively. Watch must be
 * called before Before, and Written compares a fresh scan with Before's snapshot; without Before,
 * every file found counts as written. Paths are normalized lexically, so differently spelled
 * duplicates collapse, and files deleted since the snapshot are not reported.
 */
#include "WrittenFiles.h"

#include <algorithm>
#include <system_error>

namespace terravox::cli {

namespace fs = std::filesystem;

// Empty paths are ignored, and a path whose normal form is already watched is not added again,
// e.g. "out/./a" after "out/a".
void TWrittenFiles::Watch(const fs::path& fileOrFolder) {
    if (fileOrFolder.empty())
        return;
    const fs::path path = fileOrFolder.lexically_normal();
    if (std::find(FWatched.begin(), FWatched.end(), path) == FWatched.end())
        FWatched.push_back(path);
}

void TWrittenFiles::Before() {
    FBefore = Scan();
}

std::map<fs::path, TWrittenFiles::TStamp> TWrittenFiles::Scan() const {
    std::map<fs::path, TStamp> files;
    // An entry whose type, time or size cannot be read is left out rather than failing the scan.
    const auto add = [&files](const fs::directory_entry& entry) {
        std::error_code error;
        if (!entry.is_regular_file(error))
            return;
        const auto time = entry.last_write_time(error);
        const auto size = entry.file_size(error);
        if (!error)
            files[entry.path().lexically_normal()] = {time, size};
    };
    for (const fs::path& watched : FWatched) {
        std::error_code error;
        // A watched path that is neither a folder nor an existing file is skipped; an iteration
        // error ends only that folder's walk.
        if (fs::is_directory(watched, error)) {
            // Folders that cannot be read are passed over, not fatal.
            for (fs::recursive_directory_iterator
                     it(watched, fs::directory_options::skip_permission_denied, error),
                 end;
                 !error && it != end; it.increment(error))
                add(*it);
        } else if (fs::exists(watched, error)) {
            add(fs::directory_entry(watched, error));
        }
    }
    return files;
}

std::vector<fs::path> TWrittenFiles::Written() const {
    std::vector<fs::path> written;
    // Scan returns a std::map, so the written paths come out sorted.
    for (const auto& [path, stamp] : Scan()) {
        const auto before = FBefore.find(path);
        if (before == FBefore.end() || before->second != stamp)
            written.push_back(path);
    }
    return written;
}

} // namespace terravox::cli
