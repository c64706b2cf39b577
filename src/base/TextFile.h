#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

// A file that could not be written or replaced; the message names the file.
class TFileError : public std::runtime_error {
public:
    TFileError(const std::string& what, const std::filesystem::path& path);
    const std::filesystem::path& Path() const { return FPath; }
    // What went wrong, without the file's name.
    const std::string& Reason() const { return FReason; }

private:
    std::filesystem::path FPath;
    std::string FReason;
};

// `what` followed by the system's text for the error number in brackets;
// `what` alone for 0. Read errno right after the call that failed.
std::string WithSystemReason(const std::string& what, int error);

// The raw bytes of a file; nothing when it is missing or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Splits text at LF, dropping the CR of a CR LF. A last line without a line end
// is kept; a line end at the very end does not start another (empty) line.
std::vector<std::string> SplitLines(std::string_view text);

// A field that must stay on one line of a line-counted file: line breaks
// and other control characters become blanks, so an operator's text can
// neither shift the lines after it nor open a section.
std::string SingleLineText(std::string_view text);

// The lines joined, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// The lines of a Windows-1252 text file as UTF-8; nothing when the file is
// missing or cannot be read. CR LF and LF line ends are both accepted.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

// Replaces the file with the UTF-8 lines, written as Windows-1252 with CR LF
// (atomically, as ReplaceFileAtomically). Throws TFileError.
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Appends UTF-8 lines as Windows-1252 with CR LF, creating the file when
// missing, and flushes before returning so a killed program loses no record.
// Throws TFileError.
void AppendTextLine(const std::filesystem::path& path, std::string_view line);
void AppendTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target, so readers (and a crash) see either the old file or the
// whole new one, never a part. The temporary is removed on failure and the old
// file stays as it was. The new file keeps the old one's permissions; a
// read-only file is not replaced; a symbolic link is followed, not replaced.
// Throws TFileError.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace terravox
