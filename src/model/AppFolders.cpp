/*
 * Works out the per-user folders and files of the program from a TFolderEnvironment, so tests can
 * pass their own values instead of the process environment. On Windows the settings and log
 * folders sit under the application-data folder and the documents folder under the user profile.
 * Elsewhere the XDG variables are used, with fallbacks under the home folder, and the documents
 * folder is looked up in user-dirs.dirs. The folder getters create what they return and ignore any
 * failure, and the settings and documents folders come back ending in a separator.
 */
#include "model/AppFolders.h"

#include "base/TextFile.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

std::string EnvText(const char* name) {
    // Read once at start on the main thread; nothing here changes the
    // environment.
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe)
    // An unset variable gives an empty text, which the callers treat as unset; a variable set to
    // an empty value looks the same.
    return value != nullptr ? std::string(value) : std::string();
}

fs::path MakeFolder(const fs::path& folder) {
    std::error_code ignored; // a folder that cannot be made shows at first use
    // create_directories makes every missing level, not only the last one; a folder that already
    // exists is no error.
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path ConfigHome(const TFolderEnvironment& env) {
    if (!env.XdgConfigHome.empty())
        return fs::path(env.XdgConfigHome);
    return fs::path(env.Home) / ".config";
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string DocumentsFromUserDirs(const TFolderEnvironment& env) {
    const std::optional<std::string> bytes = ReadFileBytes(ConfigHome(env) / "user-dirs.dirs");
    if (!bytes)
        return {};
    const std::string key = "XDG_DOCUMENTS_DIR=";
    for (const std::string& line : SplitLines(*bytes)) {
        // rfind at position 0 matches only at the start of a line, so an indented or commented-out
        // key is skipped; the first matching line wins.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        // Trailing CR and spaces are stripped first, so a file with CR LF line ends still has its
        // closing quote removed.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: "$HOME/Docs" with Home "/home/u" gives "/home/u/Docs".
        // Other variables are left as written.
        if (value.rfind("$HOME", 0) == 0)
            value = env.Home + value.substr(5);
        return value;
    }
    return {};
}

fs::path DocumentsFolder(const TFolderEnvironment& env) {
    if (env.Windows) {
        const std::string& profile = env.UserProfile.empty() ? env.Home : env.UserProfile;
        return fs::path(profile) / "Documents";
    }
    const std::string fromUserDirs = DocumentsFromUserDirs(env);
    // A value that is not absolute is ignored in favour of Home/Documents. This covers an empty
    // value and one that still starts with an unexpanded variable.
    if (!fromUserDirs.empty() && fromUserDirs.front() == '/')
        return fs::path(fromUserDirs);
    return fs::path(env.Home) / "Documents";
}

// Folders are handed on as texts that end in the separator.
fs::path WithTrailingSeparator(fs::path folder) {
    // Appending an empty element adds a separator only when the path does not already end in one.
    folder /= "";
    return folder;
}

} // namespace

TFolderEnvironment TFolderEnvironment::FromProcess() {
    TFolderEnvironment env;
    env.Home = EnvText("HOME");
    env.XdgConfigHome = EnvText("XDG_CONFIG_HOME");
    env.XdgStateHome = EnvText("XDG_STATE_HOME");
    env.AppData = EnvText("APPDATA");
    env.UserProfile = EnvText("USERPROFILE");
#ifdef _WIN32
    env.Windows = true;
#endif
    return env;
}

fs::path GetAPPDataDocsAndSettingsLocationAndMake(const TFolderEnvironment& env) {
    // Outside Windows the folder is the config home plus "Terravox". For example, Home "/home/u"
    // with no XDG_CONFIG_HOME gives "/home/u/.config/Terravox/".
    const fs::path base = env.Windows ? fs::path(env.AppData) : ConfigHome(env);
    return WithTrailingSeparator(MakeFolder(base / "Terravox"));
}

fs::path SettingsFileName(const TFolderEnvironment& env) {
    // Goes through the folder getter, so asking for the file name also creates its folder.
    return GetAPPDataDocsAndSettingsLocationAndMake(env) / "Terravox.ini";
}

fs::path DiagnosticsLogFileName(const TFolderEnvironment& env) {
    fs::path folder;
    // The log folder name is lower-case outside Windows. No trailing separator is added, because
    // the file name is appended directly.
    if (env.Windows)
        folder = fs::path(env.AppData) / "Terravox";
    else if (!env.XdgStateHome.empty())
        folder = fs::path(env.XdgStateHome) / "terravox";
    else
        folder = fs::path(env.Home) / ".local" / "state" / "terravox";
    return MakeFolder(folder) / "terravox.log";
}

fs::path GetMyDocsAndSettingsLocationAndMake(const TFolderEnvironment& env,
                                             const std::string& SubDir) {
    fs::path folder = DocumentsFolder(env) / "Terravox";
    // Only a non-empty SubDir adds a level below Terravox; MakeFolder then creates every missing
    // level of the result.
    if (!SubDir.empty())
        folder /= SubDir;
    return WithTrailingSeparator(MakeFolder(folder));
}

fs::path DefaultProjectDir(const fs::path& RootDir) {
    return RootDir / "Projects";
}
fs::path DefaultLogDir(const fs::path& RootDir) {
    return RootDir / "Log files";
}
fs::path DefaultInstrumentDir(const fs::path& RootDir) {
    return RootDir / "Instruments";
}

std::string StoredPathToNative(const std::string& stored) {
    std::string result = stored;
    const char separator = static_cast<char>(fs::path::preferred_separator);
    // Replaces the other platform's separator with this one: on POSIX each backslash becomes "/",
    // and on Windows each "/" becomes a backslash.
    std::replace(result.begin(), result.end(), separator == '/' ? '\\' : '/', separator);
    return result;
}

} // namespace terravox
