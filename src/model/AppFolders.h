#pragma once

#include <filesystem>
#include <string>

namespace terravox {

// What the per-user folders are found from; taken from the process
// environment by FromProcess, given by hand in tests.
struct TFolderEnvironment {
    std::string Home;          // $HOME
    std::string XdgConfigHome; // $XDG_CONFIG_HOME; empty is unset
    std::string XdgStateHome;  // $XDG_STATE_HOME; empty is unset
    std::string AppData;       // %APPDATA% (Windows)
    std::string UserProfile;   // %USERPROFILE% (Windows)
    bool Windows = false;

    static TFolderEnvironment FromProcess();
};

// The folder of the settings file, created when missing.
std::filesystem::path GetAPPDataDocsAndSettingsLocationAndMake(const TFolderEnvironment& env);
// The settings file "Terravox.ini" in that folder.
std::filesystem::path SettingsFileName(const TFolderEnvironment& env);
// The program's log file: "terravox.log" in the user's state folder
// ($XDG_STATE_HOME or ~/.local/state, + "terravox"; on Windows the
// application-data folder + "Terravox"), the folder created when missing.
std::filesystem::path DiagnosticsLogFileName(const TFolderEnvironment& env);
// The user's documents folder + "Terravox" (+ SubDir); the last level is
// created when missing.
std::filesystem::path GetMyDocsAndSettingsLocationAndMake(const TFolderEnvironment& env,
                                                          const std::string& SubDir = "");

// The default folders under the document root.
std::filesystem::path DefaultProjectDir(const std::filesystem::path& RootDir);
std::filesystem::path DefaultLogDir(const std::filesystem::path& RootDir);
std::filesystem::path DefaultInstrumentDir(const std::filesystem::path& RootDir);

// A path as stored in a settings file, with the separators of this platform:
// a file written on Windows holds "\" separators.
std::string StoredPathToNative(const std::string& stored);

} // namespace terravox
