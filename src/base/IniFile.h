#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

enum class TIniMode {
    // Every write is on disk before it returns, as with the Windows
    // private-profile routines; for files that must survive a crash. Each
    // access first checks whether the file changed on disk (size and time, and
    // the bytes while the time is less than two seconds old) and re-reads it,
    // so two objects on one file see each other's writes. A write that fails
    // is undone in memory (the file is re-read) and throws. Each write saves
    // the whole file: write many keys of a large file in buffered mode.
    imWriteThrough,
    // Writes stay in memory until UpdateFile(); unsaved changes are dropped
    // when the object goes away. For reading, and for writing many keys at once.
    imBuffered,
};

// An INI file: "[Section]" header lines, "Key=Value" entry lines, ";" comments.
//
// - Section and key names match without regard to ASCII case and surrounding
//   blanks (space, tab, CR, LF); a value is the text after the first "=",
//   blanks trimmed.
// - A written key replaces the value of its line in place, or is added after
//   the last entry line of its section; a new section goes at the end of the
//   file. Every other line (comments, blank lines, unknown entries, lines
//   before the first section) is kept as it was, in its place.
// - A repeated key in a section: the first one is read and replaced; the others
//   are kept but never seen. A repeated section header: the first section of
//   that name is read and written; later ones are kept but never seen.
//   DeleteKey and EraseSection remove every copy, so the name is gone after.
// - On disk the file is Windows-1252 with CR LF line ends (LF-only files are
//   read too); in memory everything is UTF-8. Saving writes a temporary file in
//   the same folder and renames it over the old one.
// - Line breaks inside a written value become blanks: an entry is one line.
//   Names that cannot be written as one entry line (a key holding "=" or
//   starting with ";" or "[", a section name holding "]", either holding a line
//   break, an empty key) throw std::invalid_argument.
// - A missing or unreadable file reads as empty; a save that fails throws
//   TFileError (base/TextFile.h).
// - A section exists when its header is there, with or without entries.
//
// Readers are const: in write-through mode they may refresh the in-memory copy
// from disk, which does not change what the object stands for.
class TIniFile {
public:
    // An INI held in memory only, with no file (buffered; UpdateFile throws).
    TIniFile();
    explicit TIniFile(std::filesystem::path fileName, TIniMode mode = TIniMode::imWriteThrough);
    ~TIniFile();
    TIniFile(TIniFile&&) noexcept;
    TIniFile& operator=(TIniFile&&) noexcept;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::filesystem::path& FileName() const { return FFileName; }
    TIniMode Mode() const { return FMode; }

    // The whole content as UTF-8 text, each line followed by CR LF.
    std::string GetText() const;
    // Replaces the whole content with UTF-8 text (CR LF or LF line ends); in
    // write-through mode it is saved at once.
    void SetText(std::string_view utf8Text);

    // Saves the content to the file (always, also when nothing changed).
    void UpdateFile();

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Decimal or hex ("$", "0x") text; missing or unreadable gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Read as an integer, non-zero meaning true; written "1" or "0".
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Decimal text with the given separator; an empty or unreadable value gives
    // the default. Written as the shortest general text with up to 15
    // significant digits.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                     char decimalSeparator = '.') const;
    void WriteFloat(std::string_view section, std::string_view key, double value,
                    char decimalSeparator = '.');

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Key names of a section as written, in file order, each once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names as written, in file order, each once.
    std::vector<std::string> ReadSections() const;
    // "Key=Value" for each key of a section, in file order, each once.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;

    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

private:
    struct TContent;

    // Reads the file; a missing or unreadable one gives an empty INI.
    void Reload() const;
    // Re-reads the file in write-through mode when it changed on disk.
    void Refresh() const;
    // Called after a change in memory: saves in write-through mode.
    void Changed();

    std::filesystem::path FFileName;
    TIniMode FMode;
    // Behind a pointer so the const readers can refresh it.
    std::unique_ptr<TContent> FContent;
};

} // namespace terravox
