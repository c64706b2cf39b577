/*
 * Implements the file medium on the local file system. Whole-file reads and atomic replacement go
 * through the TextFile helpers. Size, positioned reads and writes, and truncation use
 * std::filesystem and fstreams directly. Failures give nothing for reads and TFileError for
 * changes.
 */
#include "base/FileMedium.h"

#include "base/TextFile.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

std::optional<std::string> TLocalDisk::Read(const fs::path& path) {
    return ReadFileBytes(path);
}

std::optional<std::uintmax_t> TLocalDisk::Size(const fs::path& path) {
    std::error_code error;
    // The error_code overload does not throw, so a missing path, like any other error, gives
    // nothing.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

std::optional<std::string> TLocalDisk::ReadAt(const fs::path& path, std::uintmax_t offset,
                                              std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    // If the open failed, the seek fails too; a read running past end of file fails the read.
    // Either way the result is nothing, never a partly filled buffer.
    if (!in.seekg(static_cast<std::streamoff>(offset)) ||
        !in.read(bytes.data(), static_cast<std::streamsize>(count)))
        return std::nullopt;
    return bytes;
}

void TLocalDisk::WriteAt(const fs::path& path, std::uintmax_t offset, std::string_view bytes) {
    // Cleared first, so the reason attached on failure comes from this open or write and not from
    // an earlier call.
    errno = 0;
    std::fstream file;
    // Unbuffered: the bytes go to the system in one write, and nothing is
    // left in a buffer to be written later, after the caller has cleaned up.
    file.rdbuf()->pubsetbuf(nullptr, 0);
    // Opening with in|out requires an existing file and does not truncate it, so bytes outside the
    // written range stay as they were.
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open())
        throw TFileError(WithSystemReason("Cannot open the file", errno), path);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file)
        throw TFileError(WithSystemReason("Cannot write the file", errno), path);
}

void TLocalDisk::Truncate(const fs::path& path, std::uintmax_t size) {
    std::error_code error;
    fs::resize_file(path, size, error);
    if (error)
        throw TFileError("Cannot shorten the file (" + error.message() + ")", path);
}

void TLocalDisk::Replace(const fs::path& path, std::string_view bytes) {
    ReplaceFileAtomically(path, bytes);
}

} // namespace terravox
