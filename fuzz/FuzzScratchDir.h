#pragma once

// One folder per fuzzing process for the readers that take a file name,
// removed when the process ends.

#include <filesystem>
#include <random>
#include <string>

namespace terravox::fuzz {

class TScratchDir {
public:
    // `prefix` names the fuzzer in the folder's name; `fileName` is the one
    // file the inputs are written to.
    TScratchDir(const std::string& prefix, const std::string& fileName) {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("terravox-fuzz-" + prefix + "-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
        FFile = FPath / fileName;
    }
    ~TScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::filesystem::path& File() const { return FFile; }

private:
    std::filesystem::path FPath;
    std::filesystem::path FFile;
};

} // namespace terravox::fuzz
