#pragma once

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace terravox::cli {

// Which files under some folders (and some single files) a run wrote: a
// list taken before, compared with the disk after. A file counts as written
// when it is new or its time or size changed.
class TWrittenFiles {
public:
    // Folders are searched with their subfolders; a missing one is skipped.
    void Watch(const std::filesystem::path& fileOrFolder);
    // Takes the list of what is there now.
    void Before();
    // The files written since Before, sorted.
    std::vector<std::filesystem::path> Written() const;

private:
    using TStamp = std::pair<std::filesystem::file_time_type, std::uintmax_t>;
    std::map<std::filesystem::path, TStamp> Scan() const;

    std::vector<std::filesystem::path> FWatched;
    std::map<std::filesystem::path, TStamp> FBefore;
};

} // namespace terravox::cli
