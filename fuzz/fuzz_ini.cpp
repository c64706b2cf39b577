// Arbitrary bytes as the content of an INI file: nothing may crash, and what
// the engine promises (bytes kept, lines kept, writes read back, nothing else
// disturbed) must hold for any input.
#include "base/Cp1252.h"
#include "base/IniFile.h"
#include "base/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using terravox::TIniFile;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Everything a reader can see, in order.
std::vector<std::string> Visible(const TIniFile& ini) {
    std::vector<std::string> seen;
    for (const std::string& section : ini.ReadSections()) {
        seen.push_back("[" + section + "]");
        for (const std::string& entry : ini.ReadSectionValues(section)) {
            seen.push_back(entry);
        }
    }
    return seen;
}

// Writes a new value to every key, or its own value back.
void RewriteEveryKey(TIniFile& ini, const char* newValue) {
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            const std::string old = ini.ReadString(section, key, "");
            try {
                ini.WriteString(section, key, newValue != nullptr ? newValue : old);
                if (newValue != nullptr) {
                    Check(ini.ReadString(section, key, "") == "changed  value");
                    ini.WriteString(section, key, old);
                }
            } catch (const std::invalid_argument&) {
                // Names a file may hold but a write may not use (an empty
                // key, a lone CR inside a name).
            }
        }
    }
}

void ExerciseWrites(TIniFile& ini, bool wellFormed) {
    // Values holding a lone CR come back with a blank in its place.
    RewriteEveryKey(ini, nullptr);
    const std::vector<std::string> before = Visible(ini);
    RewriteEveryKey(ini, "changed\r\nvalue");
    Check(Visible(ini) == before);

    const std::vector<std::string> sections = ini.ReadSections();
    for (const std::string& section : sections) {
        try {
            ini.WriteInteger(section, "FuzzAdded", -17);
            Check(ini.ReadInteger(section, "fuzzadded", 0) == -17);
            ini.WriteFloat(section, "FuzzFloat", 2.5);
            Check(ini.ReadFloat(section, "FUZZFLOAT", 0.0) == 2.5);
        } catch (const std::invalid_argument&) {
            // A section name with a lone CR.
        }
    }
    ini.WriteBool("Fuzz New Section", "Flag", true);
    Check(ini.ReadBool("fuzz new section", "flag", false));

    // What was written reads back the same from a fresh parse, and, when the
    // text is well-formed, after the way to disk and back.
    const std::vector<std::string> written = Visible(ini);
    TIniFile reread;
    reread.SetText(ini.GetText());
    Check(Visible(reread) == written);
    if (wellFormed) {
        reread.SetText(terravox::Cp1252ToUtf8(terravox::Utf8ToCp1252(ini.GetText())));
        Check(Visible(reread) == written);
    }

    for (const std::string& section : sections) {
        ini.DeleteKey(section, "FuzzAdded");
        Check(!ini.ValueExists(section, "FuzzAdded"));
        ini.EraseSection(section);
        Check(!ini.SectionExists(section));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(data, data + size);

    const std::string utf8 = terravox::Cp1252ToUtf8(bytes);
    Check(terravox::Utf8ToCp1252(utf8) == bytes);
    // The same bytes taken as (mostly ill-formed) UTF-8.
    Check(terravox::Utf8ToCp1252(bytes).size() <= bytes.size());

    TIniFile ini;
    ini.SetText(utf8);
    Check(ini.GetText() == terravox::JoinLinesCrLf(terravox::SplitLines(utf8)));
    ExerciseWrites(ini, true);

    TIniFile raw;
    raw.SetText(bytes);
    ExerciseWrites(raw, false);
    return 0;
}
