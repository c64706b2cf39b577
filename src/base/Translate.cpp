#include "base/Translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace terravox {

namespace {

constexpr const char* kDomain = "terravox";

bool IsCLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// gettext ignores LANGUAGE under the "C" locale, so fall back to C.UTF-8 there.
void EnsureGettextLocale() {
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    if (!IsCLocale(current))
        return;
    if (std::setlocale(LC_MESSAGES, "") != nullptr &&
        !IsCLocale(std::setlocale(LC_MESSAGES, nullptr)))
        return;
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

} // namespace

std::string tr(const char* english) {
    if (english == nullptr || *english == '\0')
        return {};
    // Without a catalogue dgettext hands back the very pointer it was given.
    return dgettext(kDomain, english);
}

bool SelectLanguage(std::string_view twoLetterCode, const std::string& localeDir) {
    EnsureGettextLocale();
    bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");

    std::string code(twoLetterCode);
    if (code.empty())
        code = "en";
    // LANGUAGE takes precedence over LC_MESSAGES in gettext's lookup.
    setenv("LANGUAGE", code.c_str(), 1);
    // Changing LANGUAGE alone does not flush gettext's cache; re-binding does.
    textdomain(textdomain(nullptr));

    if (code == "en")
        return true;
    std::error_code ec;
    const auto catalogue =
        std::filesystem::path(localeDir) / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    return std::filesystem::exists(catalogue, ec);
}

} // namespace terravox
