#pragma once

#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace terravox {

// A fresh folder per test, removed with everything in it afterwards.
class TTempFolder {
public:
    TTempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? info->name() : "test";
        std::replace(name.begin(), name.end(), '/', '_');
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("terravox-" + name + "-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

    // Names of everything in the folder, to spot left-over temporaries.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path FPath;
};

using TLines = std::vector<std::string>;

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file, or "<missing>" so a missing file fails a comparison
// with a readable message.
inline std::string BytesOf(const std::filesystem::path& path) {
    return ReadFileBytes(path).value_or("<missing>");
}

} // namespace terravox
