#pragma once

#include "base/FileMedium.h"
#include "base/TextFile.h"

#include <algorithm>
#include <string>

namespace terravox::testing {

// This machine's disk, until the test says it is full. A full disk grows a
// file by `Room` bytes at most: a write that needs more puts what fits and
// fails, as a real one does; a whole-file replacement finds no room for its
// copy and fails, leaving the file as it was.
class TFailingMedium final : public IFileMedium {
public:
    bool Full = false;
    std::uintmax_t Room = 0;
    // Not even shortening a file works (bytes a failed write left stay).
    bool TruncateFails = false;
    int FailedWrites = 0;

    std::optional<std::string> Read(const std::filesystem::path& path) override {
        return FDisk.Read(path);
    }
    std::optional<std::uintmax_t> Size(const std::filesystem::path& path) override {
        return FDisk.Size(path);
    }
    std::optional<std::string> ReadAt(const std::filesystem::path& path, std::uintmax_t offset,
                                      std::size_t count) override {
        return FDisk.ReadAt(path, offset, count);
    }
    void WriteAt(const std::filesystem::path& path, std::uintmax_t offset,
                 std::string_view bytes) override {
        if (!Full) {
            FDisk.WriteAt(path, offset, bytes);
            return;
        }
        const std::uintmax_t limit = FDisk.Size(path).value_or(0) + Room;
        const std::uintmax_t fits = limit > offset ? limit - offset : 0;
        if (fits >= bytes.size()) {
            FDisk.WriteAt(path, offset, bytes);
            return;
        }
        if (fits > 0)
            FDisk.WriteAt(path, offset, bytes.substr(0, fits));
        Fail(path);
    }
    void Truncate(const std::filesystem::path& path, std::uintmax_t size) override {
        if (Full && TruncateFails)
            Fail(path);
        FDisk.Truncate(path, size);
    }
    void Replace(const std::filesystem::path& path, std::string_view bytes) override {
        if (Full)
            Fail(path);
        FDisk.Replace(path, bytes);
    }

    static inline const std::string Reason = "Cannot write the file (No space left on device)";

private:
    [[noreturn]] void Fail(const std::filesystem::path& path) {
        ++FailedWrites;
        throw TFileError(Reason, path);
    }

    TLocalDisk FDisk;
};

} // namespace terravox::testing
