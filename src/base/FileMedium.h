#pragma once

// The few file operations of a file that grows in place, behind a seam so a
// test can put a medium in between that fills up or fails on demand.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {

class IFileMedium {
public:
    virtual ~IFileMedium() = default;
    // The whole file; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> Read(const std::filesystem::path& path) = 0;
    // Nothing when the file is missing.
    virtual std::optional<std::uintmax_t> Size(const std::filesystem::path& path) = 0;
    // `count` bytes from `offset`; nothing when they cannot all be read.
    virtual std::optional<std::string> ReadAt(const std::filesystem::path& path,
                                              std::uintmax_t offset, std::size_t count) = 0;
    // Writes the bytes at `offset` of an existing file and flushes them.
    // Throws TFileError; a failure may leave part of the bytes written, as a
    // full disk does.
    virtual void WriteAt(const std::filesystem::path& path, std::uintmax_t offset,
                         std::string_view bytes) = 0;
    // Cuts the file to `size` bytes. Throws TFileError.
    virtual void Truncate(const std::filesystem::path& path, std::uintmax_t size) = 0;
    // Replaces the file as ReplaceFileAtomically does. Throws TFileError.
    virtual void Replace(const std::filesystem::path& path, std::string_view bytes) = 0;
};

// The files of this machine.
class TLocalDisk final : public IFileMedium {
public:
    std::optional<std::string> Read(const std::filesystem::path& path) override;
    std::optional<std::uintmax_t> Size(const std::filesystem::path& path) override;
    std::optional<std::string> ReadAt(const std::filesystem::path& path, std::uintmax_t offset,
                                      std::size_t count) override;
    void WriteAt(const std::filesystem::path& path, std::uintmax_t offset,
                 std::string_view bytes) override;
    void Truncate(const std::filesystem::path& path, std::uintmax_t size) override;
    void Replace(const std::filesystem::path& path, std::string_view bytes) override;
};

} // namespace terravox
