#include "files/TvoFileStore.h"

#include "base/AsciiCase.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/TVXLogFile.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <system_error>

namespace terravox {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    return EqualsNoCase(a, b);
}

// The section named by a "[Section]" line; nothing for other lines.
std::optional<std::string_view> SectionOfLine(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = t.find(']');
    return t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
}

bool IsEmptyLine(const std::string& line) {
    return TrimBlanks(line).empty();
}

// Moves the first section called `tail` (header and lines) to the end, without
// the blank lines that closed it. Later sections of the same name, which no
// reader sees, would otherwise come first and hide it: they are dropped.
void MoveSectionLast(std::vector<std::string>& lines, std::string_view tail) {
    const auto isHeader = [](const std::string& line) { return SectionOfLine(line).has_value(); };
    const auto isTail = [tail](const std::string& line) {
        const auto name = SectionOfLine(line);
        return name && SameName(*name, tail);
    };
    auto first = std::find_if(lines.begin(), lines.end(), isTail);
    if (first == lines.end()) {
        return;
    }
    auto last = std::find_if(first + 1, lines.end(), isHeader);
    std::vector<std::string> block(first, last);
    lines.erase(first, last);
    while ((first = std::find_if(lines.begin(), lines.end(), isTail)) != lines.end()) {
        last = std::find_if(first + 1, lines.end(), isHeader);
        lines.erase(first, last);
    }
    while (!block.empty() && IsEmptyLine(block.back())) {
        block.pop_back();
    }
    while (!lines.empty() && IsEmptyLine(lines.back())) {
        lines.pop_back();
    }
    lines.insert(lines.end(), block.begin(), block.end());
}

std::string EntryLine(std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    // An entry is one line, as the INI layer writes it.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

} // namespace

TTvoFileStore::TTvoFileStore(std::filesystem::path fileName, IFileMedium& medium)
    : FFileName(std::move(fileName)), FMedium(medium) {}

void TTvoFileStore::Load() {
    const std::optional<std::string> bytes = FMedium.Read(FFileName);
    FModel.SetText(bytes ? Cp1252ToUtf8(*bytes) : std::string());
    FTail.clear();
    FTailSamples.reset();
    FLoaded = true;
    FOwnWriteFailed = false;
    // Where its sections stand is not known: the next change rewrites it.
    FNeedsSave = true;
}

bool TTvoFileStore::DiskAsLeft() {
    const std::optional<std::uintmax_t> size = FMedium.Size(FFileName);
    if (!size || *size != FSize) {
        return false;
    }
    return FTailBytes.empty() ||
           FMedium.ReadAt(FFileName, FSize - FTailBytes.size(), FTailBytes.size()) == FTailBytes;
}

void TTvoFileStore::Sync() {
    if (!FLoaded) {
        Load();
        return;
    }
    if (!FOwnWriteFailed && !DiskAsLeft()) {
        Load();
    }
}

void TTvoFileStore::OwnWriteFailed() {
    if (DiskAsLeft()) {
        return;
    }
    FOwnWriteFailed = true;
    FNeedsSave = true;
}

void TTvoFileStore::SetTail(std::string_view section) {
    if (SameName(FTail, section) && !FTail.empty()) {
        return;
    }
    if (!FTail.empty() && FTailSamples) {
        FModel.WriteString(FTail, "Samples", *FTailSamples);
    }
    FTail = std::string(section);
    FTailSamples.reset();
    if (FModel.ValueExists(FTail, "Samples")) {
        FTailSamples = FModel.ReadString(FTail, "Samples", "");
        FModel.DeleteKey(FTail, "Samples");
    }
    FNeedsSave = true;
}

void TTvoFileStore::SetTailSamples(std::string_view samples) {
    FTailSamples = std::string(samples);
    FNeedsSave = true;
}

void TTvoFileStore::Save() {
    std::vector<std::string> lines = SplitLines(FModel.GetText());
    if (!FTail.empty()) {
        MoveSectionLast(lines, FTail);
    }
    InsertSectionLineBreaks(lines);
    FModel.SetText(JoinLinesCrLf(lines));
    std::string tailLine;
    if (!FTail.empty() && FTailSamples) {
        tailLine = Utf8ToCp1252(EntryLine("Samples", *FTailSamples) + "\r\n");
    }
    std::string bytes = Utf8ToCp1252(JoinLinesCrLf(lines)) + tailLine;
    try {
        FMedium.Replace(FFileName, bytes);
    } catch (const TFileError&) {
        // The old file stays whole; the next change writes the whole content.
        FNeedsSave = true;
        throw;
    }
    FSize = bytes.size();
    FTailBytes = std::move(tailLine);
    FNeedsSave = false;
    FOwnWriteFailed = false;
}

bool TTvoFileStore::TryAppendInPlace(const std::string& bytes) {
    if (!DiskAsLeft()) {
        return false;
    }
    const std::uintmax_t offset = FSize - FTailBytes.size();
    // The whole block in one write: a program killed now leaves the old last
    // line or the new lines, and a reader takes every complete record.
    try {
        FMedium.WriteAt(FFileName, offset, bytes);
    } catch (const TFileError& error) {
        // Put the old end back: those bytes were on the disk before, so they
        // fit again; then cut what the failed write added.
        std::string reason = error.Reason();
        try {
            FMedium.WriteAt(FFileName, offset, FTailBytes);
            FMedium.Truncate(FFileName, FSize);
        } catch (const TFileError& repair) {
            // What is left is rewritten whole next time (OwnWriteFailed); the
            // error names both failures.
            reason += "; " + repair.Reason();
        }
        OwnWriteFailed();
        throw TFileError(reason, FFileName);
    }
    return true;
}

void TTvoFileStore::Append(std::string_view section, const TEntries& entries,
                           std::string_view samples) {
    AppendEntries(section, entries, samples);
}

void TTvoFileStore::AppendEntries(std::string_view section, const TEntries& entries,
                                  std::string_view samples) {
    bool inPlace = FLoaded && !FNeedsSave && !FTail.empty() && SameName(FTail, section);
    for (const auto& entry : entries) {
        inPlace = inPlace && !FModel.ValueExists(section, entry.first);
    }
    if (inPlace) {
        std::string text;
        for (const auto& [key, value] : entries) {
            text += EntryLine(key, value) + "\r\n";
        }
        const std::string tailLine = Utf8ToCp1252(EntryLine("Samples", samples) + "\r\n");
        const std::string bytes = Utf8ToCp1252(text) + tailLine;
        if (TryAppendInPlace(bytes)) {
            for (const auto& [key, value] : entries) {
                FModel.WriteString(section, key, value);
            }
            FTailSamples = std::string(samples);
            FSize = FSize - FTailBytes.size() + bytes.size();
            FTailBytes = tailLine;
            return;
        }
        Load();
    } else {
        Sync();
    }
    SetTail(section);
    for (const auto& [key, value] : entries) {
        FModel.WriteString(section, key, value);
    }
    FTailSamples = std::string(samples);
    Save();
}

} // namespace terravox
