#include "base/TextFile.h"

#include "base/Cp1252.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace terravox {
namespace {

// Messages are UTF-8 like every other string in memory.
std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

} // namespace

TFileError::TFileError(const std::string& what, const std::filesystem::path& path)
    : std::runtime_error(what + ": " + PathText(path)), FPath(path), FReason(what) {}

std::string WithSystemReason(const std::string& what, int error) {
    return error == 0 ? what : what + " (" + std::generic_category().message(error) + ")";
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    // The size is a hint only: the file may grow or shrink while read.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size < bytes.max_size()) {
        bytes.reserve(static_cast<std::size_t>(size));
    }
    std::array<char, 65536> buffer{};
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::string SingleLineText(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return SplitLines(Cp1252ToUtf8(*bytes));
}

void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    ReplaceFileAtomically(path, Utf8ToCp1252(JoinLinesCrLf(lines)));
}

namespace {

void AppendBytes(const std::filesystem::path& path, const std::string& bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        throw TFileError(WithSystemReason("Cannot open the file for appending", errno), path);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        throw TFileError(WithSystemReason("Cannot append to the file", errno), path);
    }
}

} // namespace

void AppendTextLine(const std::filesystem::path& path, std::string_view line) {
    std::string bytes = Utf8ToCp1252(line);
    bytes += "\r\n";
    AppendBytes(path, bytes);
}

void AppendTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // One write for the block, so a killed program rarely leaves part of it.
    AppendBytes(path, Utf8ToCp1252(JoinLinesCrLf(lines)));
}

void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through a symbolic link to the file it names, so the link survives.
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::canonical(path, ec);
        if (!ec) {
            target = resolved;
        }
    }
    const fs::file_status old = fs::status(target, ec);
    const bool replacing = fs::is_regular_file(old);
    // A rename would replace a read-only file without asking; refuse as a
    // write into it would.
    if (replacing && (old.permissions() & fs::perms::owner_write) == fs::perms::none) {
        throw TFileError("The file is read-only", path);
    }
    // A fixed name in the same folder: the rename then stays on one file
    // system, and a temporary left by a killed program is reused, not piled up.
    fs::path temp = target;
    temp += ".tvtmp";
    const auto removeTemp = [&temp] {
        std::error_code ignored;
        fs::remove(temp, ignored);
    };
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            // Named after the file the caller asked for: that is the one the
            // operator knows; the temporary's name goes into the reason.
            throw TFileError(
                WithSystemReason("Cannot create the temporary file " + PathText(temp), errno),
                path);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        if (!out) {
            const int error = errno;
            removeTemp();
            throw TFileError(WithSystemReason("Cannot write the file", error), path);
        }
    }
    if (replacing) {
        // Keep who may read it: the settings file holds the mail account.
        fs::permissions(temp, old.permissions(), ec);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        removeTemp();
        throw TFileError("Cannot replace the file (" + ec.message() + ")", path);
    }
}

} // namespace terravox
