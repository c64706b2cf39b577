#pragma once

#include <string>
#include <string_view>

namespace terravox {

// Every text the operator sees passes through tr() by its English wording;
// without a matching catalogue the English text comes back unchanged.
std::string tr(const char* english);

// Marks a literal for the template without translating it where it stands
// (tables whose entries are translated when they are used).
constexpr const char* N_(const char* english) {
    return english;
}

// Points gettext at the catalogues (<dir>/<lang>/LC_MESSAGES/terravox.mo) and
// selects the interface language by its two-letter code; "en" or an empty code
// selects the untranslated texts. Returns false when no catalogue for the
// language was found (the English texts are then used).
bool SelectLanguage(std::string_view twoLetterCode, const std::string& localeDir);

} // namespace terravox
