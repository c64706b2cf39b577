/*
 * Keeps an INI file in memory as its original lines grouped into sections, with case-folded
 * indexes that point at the first section and the first entry of each name. Reads and in-place
 * edits therefore leave every other line untouched. TContent owns the lines and does the parsing,
 * rendering and edits, while TIniFile adds the disk handling. In write-through mode each public
 * call first runs Refresh, which compares a size-and-time stamp, plus a hash of the bytes while
 * the time is recent, and re-reads the file on change. Each edit that reports a change then runs
 * Changed, which rewrites the whole file and records the new stamp and hash.
 */
#include "base/IniFile.h"

#include "base/AsciiCase.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace terravox {
namespace {

// Both index keys and lookups go through this, so " Main " and "main" meet at one entry.
std::string Fold(std::string_view s) {
    s = TrimBlanks(s);
    return AsciiLower(s);
}

// The name of a "[Section]" line; a header without "]" runs to the line end.
std::optional<std::string_view> HeaderName(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = t.find(']');
    // With "]" the length close - 1 leaves out both brackets: "[Main]" has close 5 and gives
    // substr(1, 4) = "Main". Without "]", npos is passed and the rest of the line is taken.
    return TrimBlanks(
        t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "Key=Value" line; comments and lines without "=" have none.
std::optional<std::string_view> EntryKey(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    // Comment and header lines are never entries, even when they hold "=".
    if (t.empty() || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(0, eq));
}

std::string_view EntryValue(std::string_view line) {
    const std::size_t eq = line.find('=');
    // The value is everything after the first "=", so "a=b=c" reads as "b=c".
    return eq == std::string_view::npos ? std::string_view{} : TrimBlanks(line.substr(eq + 1));
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::string CheckedSectionName(std::string_view section) {
    const std::string_view name = TrimBlanks(section);
    // A "]" would end the header early when the file is read back, and a line break would split
    // it, so such a name could not round-trip.
    if (HasLineBreak(name) || name.find(']') != std::string_view::npos) {
        throw std::invalid_argument("Not a usable INI section name: " + std::string(section));
    }
    return std::string(name);
}

std::string CheckedKeyName(std::string_view key) {
    const std::string_view name = TrimBlanks(key);
    // Each rejected form would read back as something else: "=" moves the key/value split, a
    // leading ";" or "[" makes a comment or header line, and a line break splits the entry.
    if (name.empty() || HasLineBreak(name) || name.find('=') != std::string_view::npos ||
        name.front() == ';' || name.front() == '[') {
        throw std::invalid_argument("Not a usable INI key name: " + std::string(key));
    }
    return std::string(name);
}

std::string OneLineValue(std::string_view value) {
    // Each CR and each LF becomes one blank, so "a\r\nb" becomes "a  b" and stays on its entry
    // line.
    std::string out(value);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

// What tells cheaply whether a file changed on disk since we last read or
// wrote it. File times can be as coarse as a clock tick, so a file changed
// twice within one tick can keep size and time; see TIniFile::Refresh.
struct TFileStamp {
    bool Exists = false;
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time{};

    bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const std::filesystem::path& path) {
    std::error_code ec;
    TFileStamp stamp;
    stamp.Size = std::filesystem::file_size(path, ec);
    // Any failure returns the empty stamp, not a half-filled one, so every missing or unreadable
    // file gives the same stamp.
    if (ec) {
        return {};
    }
    stamp.Time = std::filesystem::last_write_time(path, ec);
    if (ec) {
        return {};
    }
    stamp.Exists = true;
    return stamp;
}

std::size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// Within this time of its last change a file's time does not tell whether it
// changed again, so its bytes are compared.
bool IsRecent(std::filesystem::file_time_type time) {
    // A time 1.5 s old counts as recent and forces a byte comparison; one 2 s old does not.
    return std::filesystem::file_time_type::clock::now() - time < std::chrono::seconds(2);
}

} // namespace

struct TIniFile::TContent {
    struct TSection {
        std::string Header; // the header line as read; empty for the lines above the first
        std::string Name;
        std::vector<std::string> Lines; // the lines after the header
        // Folded key -> line of its first entry.
        std::unordered_map<std::string, std::size_t> Keys;

        // Must be rerun after lines are removed, since later positions shift. try_emplace keeps
        // the first line of a repeated key.
        void IndexKeys() {
            Keys.clear();
            for (std::size_t i = 0; i < Lines.size(); ++i) {
                if (const auto key = EntryKey(Lines[i])) {
                    Keys.try_emplace(Fold(*key), i);
                }
            }
        }

        const std::string* FindEntry(std::string_view key) const {
            const auto it = Keys.find(Fold(key));
            // Returns the whole line; callers take the value from it with EntryValue.
            return it == Keys.end() ? nullptr : &Lines[it->second];
        }

        // Keys in file order, each with the line of its first entry.
        std::vector<std::pair<std::string_view, std::size_t>> UniqueKeys() const {
            std::vector<std::pair<std::string_view, std::size_t>> keys;
            for (std::size_t i = 0; i < Lines.size(); ++i) {
                const auto key = EntryKey(Lines[i]);
                // Only the line recorded in Keys is kept, so a repeated key appears once, at its
                // first position: lines "A=1", "a=2" give just ("A", 0).
                if (key && Keys.at(Fold(*key)) == i) {
                    keys.emplace_back(*key, i);
                }
            }
            return keys;
        }
    };

    // Sections[0] holds the lines above the first header and is never found
    // by name.
    std::vector<TSection> Sections{TSection{}};
    // Folded name -> first section of that name.
    std::unordered_map<std::string, std::size_t> Index;
    TFileStamp Stamp;
    std::size_t Hash = 0; // of the bytes on disk when Stamp was taken

    void IndexSections() {
        Index.clear();
        // Starts at 1 so the top part is never found by name; try_emplace keeps the earliest
        // section of a repeated name.
        for (std::size_t i = 1; i < Sections.size(); ++i) {
            Index.try_emplace(Fold(Sections[i].Name), i);
        }
    }

    void Parse(std::string_view utf8Text) {
        // Resets to one empty top section, so lines above the first header land in it through
        // Sections.back().
        Sections.assign(1, TSection{});
        for (std::string& line : SplitLines(utf8Text)) {
            if (const auto name = HeaderName(line)) {
                TSection section;
                section.Name = std::string(*name);
                // The header is kept verbatim, so Text writes it back with its spacing and any
                // text after "]".
                section.Header = std::move(line);
                Sections.push_back(std::move(section));
            } else {
                Sections.back().Lines.push_back(std::move(line));
            }
        }
        for (TSection& section : Sections) {
            section.IndexKeys();
        }
        IndexSections();
    }

    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < Sections.size(); ++i) {
            // Section 0 has no header line; only its lines are written.
            if (i > 0) {
                text += Sections[i].Header;
                text += "\r\n";
            }
            text += JoinLinesCrLf(Sections[i].Lines);
        }
        return text;
    }

    const TSection* Find(std::string_view section) const {
        const auto it = Index.find(Fold(section));
        return it == Index.end() ? nullptr : &Sections[it->second];
    }

    TSection* Find(std::string_view section) {
        const auto it = Index.find(Fold(section));
        return it == Index.end() ? nullptr : &Sections[it->second];
    }

    // True when the content changed.
    bool Write(std::string_view sectionName, std::string_view keyName, std::string_view value) {
        // Both names are checked before anything changes, so a bad name throws with the content
        // untouched.
        const std::string name = CheckedSectionName(sectionName);
        const std::string key = CheckedKeyName(keyName);
        TSection* section = Find(name);
        if (section == nullptr) {
            TSection added;
            added.Name = name;
            added.Header = "[" + name + "]";
            Sections.push_back(std::move(added));
            // The new section is the only one of its name, so emplace adds its index entry without
            // rebuilding.
            Index.emplace(Fold(name), Sections.size() - 1);
            section = &Sections.back();
        }
        const auto found = section->Keys.find(Fold(key));
        if (found != section->Keys.end()) {
            std::string& line = section->Lines[found->second];
            // Example: the line "Size = 10" written with "10 " compares "10" with "10", so it is
            // left alone and no save follows.
            const std::string oneLine = OneLineValue(value);
            // A value that reads back the same leaves the line as it was written.
            if (EntryValue(line) == TrimBlanks(oneLine)) {
                return false;
            }
            // The key keeps its spelling in the file.
            std::string replaced = std::string(*EntryKey(line)) + "=" + oneLine;
            line = std::move(replaced);
            return true;
        }
        // After the last entry (or right below the header), so blank lines and
        // comments that close the section stay between it and the next one.
        std::size_t at = section->Lines.size();
        // Walks back over trailing blank and comment lines. Lines "A=1", "", ";c" give at = 1, so
        // the entry goes right after "A=1". A section with no entries gives 0, just below the
        // header.
        while (at > 0 && !EntryKey(section->Lines[at - 1])) {
            --at;
        }
        section->Lines.insert(section->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                              key + "=" + OneLineValue(value));
        // Only non-entry lines follow, so the indexed positions are still right.
        section->Keys.emplace(Fold(key), at);
        return true;
    }

    bool Erase(std::string_view sectionName) {
        const std::string folded = Fold(sectionName);
        const auto first = Sections.begin() + 1;
        // remove_if starts past Sections[0] and moves kept sections forward in order, leaving the
        // matches at the tail for erase.
        const auto kept = std::remove_if(
            first, Sections.end(), [&folded](const TSection& s) { return Fold(s.Name) == folded; });
        if (kept == Sections.end()) {
            return false;
        }
        Sections.erase(kept, Sections.end());
        // Removal shifts the positions of later sections, so the whole name index is rebuilt.
        IndexSections();
        return true;
    }

    bool Delete(std::string_view sectionName, std::string_view keyName) {
        TSection* section = Find(sectionName);
        const std::string folded = Fold(keyName);
        // Checked first, so a missing section or key removes nothing and triggers no save.
        if (section == nullptr || !section->Keys.contains(folded)) {
            return false;
        }
        // Removes every line whose key folds to the name, including repeats that the index never
        // pointed at.
        std::erase_if(section->Lines, [&folded](const std::string& line) {
            const auto key = EntryKey(line);
            return key && Fold(*key) == folded;
        });
        section->IndexKeys();
        return true;
    }
};

// Buffered and without a file name: Refresh and Changed both return at once, and only UpdateFile
// reaches the disk, where it throws.
TIniFile::TIniFile() : FMode(TIniMode::imBuffered), FContent(std::make_unique<TContent>()) {}

TIniFile::TIniFile(std::filesystem::path fileName, TIniMode mode)
    : FFileName(std::move(fileName)), FMode(mode), FContent(std::make_unique<TContent>()) {
    // A missing file gives an empty INI here rather than an error.
    Reload();
}

TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

void TIniFile::Reload() const {
    // Stamped before reading, so a change landing between the two leaves an older stamp, and the
    // next Refresh sees a mismatch and re-reads.
    const TFileStamp stamp = StampOf(FFileName);
    const std::optional<std::string> bytes = ReadFileBytes(FFileName);
    FContent->Parse(bytes ? Cp1252ToUtf8(*bytes) : std::string());
    // A failed read stores the empty stamp, the same one StampOf gives for a missing file, so
    // Refresh does not reload an absent file on every call.
    FContent->Stamp = bytes ? stamp : TFileStamp{};
    FContent->Hash = bytes ? HashOf(*bytes) : 0;
}

void TIniFile::Refresh() const {
    if (FMode != TIniMode::imWriteThrough || FFileName.empty()) {
        return;
    }
    const TFileStamp stamp = StampOf(FFileName);
    if (stamp == FContent->Stamp) {
        // A missing file, or one at least two seconds old, is judged by its stamp alone.
        if (!stamp.Exists || !IsRecent(stamp.Time)) {
            return;
        }
        const std::optional<std::string> bytes = ReadFileBytes(FFileName);
        // Same stamp but recent: the bytes decide. An unreadable file falls through to Reload and
        // gives empty content.
        if (bytes && HashOf(*bytes) == FContent->Hash) {
            return;
        }
    }
    Reload();
}

void TIniFile::Changed() {
    if (FMode != TIniMode::imWriteThrough) {
        return;
    }
    try {
        UpdateFile();
    } catch (const TFileError&) {
        // Memory must not claim what the disk does not hold.
        Reload();
        throw;
    }
}

void TIniFile::UpdateFile() {
    if (FFileName.empty()) {
        throw TFileError("This INI file has no file name", FFileName);
    }
    // The hash is taken of these converted bytes, which are what Refresh will read back from disk.
    const std::string bytes = Utf8ToCp1252(FContent->Text());
    ReplaceFileAtomically(FFileName, bytes);
    // Stamped after the replace, so the next Refresh does not mistake this object's own save for
    // an outside change.
    FContent->Stamp = StampOf(FFileName);
    FContent->Hash = HashOf(bytes);
}

std::string TIniFile::GetText() const {
    Refresh();
    return FContent->Text();
}

void TIniFile::SetText(std::string_view utf8Text) {
    // Replaces everything at once; in buffered mode the new text waits for UpdateFile.
    FContent->Parse(utf8Text);
    Changed();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    Refresh();
    const TContent::TSection* s = FContent->Find(section);
    const std::string* line = s == nullptr ? nullptr : s->FindEntry(key);
    return std::string(line == nullptr ? defaultValue : EntryValue(*line));
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Refreshed before the edit, so the change applies to the current disk content and the save
    // keeps other objects' writes.
    Refresh();
    if (FContent->Write(section, key, value)) {
        Changed();
    }
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    // A missing key reads as empty text and goes through StrToIntDef like any other value.
    return StrToIntDef(ReadString(section, key, {}), defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntToStr(value));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // The bool default travels as 1 or 0, and any other non-zero number, such as "2" or "-1",
    // reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                           char decimalSeparator) const {
    return StrToFloatDef(ReadString(section, key, {}), defaultValue, decimalSeparator);
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value,
                          char decimalSeparator) {
    WriteString(section, key, FloatToStrGeneral(value, decimalSeparator));
}

bool TIniFile::SectionExists(std::string_view section) const {
    Refresh();
    return FContent->Find(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    Refresh();
    const TContent::TSection* s = FContent->Find(section);
    return s != nullptr && s->FindEntry(key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    Refresh();
    std::vector<std::string> keys;
    if (const TContent::TSection* s = FContent->Find(section)) {
        for (const auto& [key, line] : s->UniqueKeys()) {
            keys.emplace_back(key);
        }
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    Refresh();
    std::vector<std::string> names;
    const auto& sections = FContent->Sections;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        // Only the section the index points at is listed, so "[A]" followed by "[a]" gives "A"
        // once.
        if (FContent->Index.at(Fold(sections[i].Name)) == i) {
            names.push_back(sections[i].Name);
        }
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
    Refresh();
    std::vector<std::string> values;
    if (const TContent::TSection* s = FContent->Find(section)) {
        for (const auto& [key, line] : s->UniqueKeys()) {
            // Rebuilt from the key as written and the trimmed value, so "Size = 10" comes out as
            // "Size=10".
            values.push_back(std::string(key) + "=" + std::string(EntryValue(s->Lines[line])));
        }
    }
    return values;
}

void TIniFile::EraseSection(std::string_view section) {
    Refresh();
    // Saved only when a section was actually removed.
    if (FContent->Erase(section)) {
        Changed();
    }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Refresh();
    // Saved only when a key was found, so deleting an absent key writes nothing.
    if (FContent->Delete(section, key)) {
        Changed();
    }
}

} // namespace terravox
