/*
 * Checks where the program puts its settings file, documents folders and diagnostics log. The
 * paths are worked out from a TFolderEnvironment holding the home folder and the XDG variables,
 * and each lookup must create the folder it names. Stored Windows-style paths must come back with
 * this platform's separators.
 */
#include "model/AppFolders.h"

#include "../base/TempFolder.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

TEST(AppFoldersTest, LinuxFoldersFollowTheXdgSettings) {
    TTempFolder folder;
    TFolderEnvironment env;
    // Home lies inside the temporary folder, so every folder the lookups create stays in it.
    env.Home = (folder / "home").string();

    // Nothing set: ~/.config and ~/Documents.
    EXPECT_EQ(SettingsFileName(env), folder / "home" / ".config" / "Terravox" / "Terravox.ini");
    EXPECT_TRUE(fs::is_directory(folder / "home" / ".config" / "Terravox"));
    // The trailing empty component gives the documents root a trailing separator.
    EXPECT_EQ(GetMyDocsAndSettingsLocationAndMake(env),
              (folder / "home" / "Documents" / "Terravox" / ""));
    EXPECT_TRUE(fs::is_directory(folder / "home" / "Documents" / "Terravox"));

    // A configuration folder of its own, naming a documents folder.
    env.XdgConfigHome = (folder / "cfg").string();
    fs::create_directories(folder / "cfg");
    // Only XDG_DOCUMENTS_DIR counts here, and its $HOME stands for env.Home, so the root ends up
    // under folder/home/Dokumente.
    WriteBytes(folder / "cfg" / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(SettingsFileName(env), folder / "cfg" / "Terravox" / "Terravox.ini");
    const fs::path root = GetMyDocsAndSettingsLocationAndMake(env);
    EXPECT_EQ(root, folder / "home" / "Dokumente" / "Terravox" / "");
    // The second argument adds a subfolder below the root, also with a trailing separator.
    EXPECT_EQ(GetMyDocsAndSettingsLocationAndMake(env, "Projects"),
              folder / "home" / "Dokumente" / "Terravox" / "Projects" / "");
    EXPECT_EQ(DefaultProjectDir(root), root / "Projects");
    EXPECT_EQ(DefaultLogDir(root), root / "Log files");
    EXPECT_EQ(DefaultInstrumentDir(root), root / "Instruments");
}

TEST(AppFoldersTest, TheLogFileGoesToTheUsersStateFolder) {
    TTempFolder folder;
    TFolderEnvironment env;
    env.Home = (folder / "home").string();
    EXPECT_EQ(DiagnosticsLogFileName(env),
              folder / "home" / ".local" / "state" / "terravox" / "terravox.log");
    EXPECT_TRUE(fs::is_directory(folder / "home" / ".local" / "state" / "terravox"));
    env.XdgStateHome = (folder / "state").string();
    EXPECT_EQ(DiagnosticsLogFileName(env), folder / "state" / "terravox" / "terravox.log");
}

TEST(AppFoldersTest, StoredWindowsPathsGetThisPlatformsSeparators) {
    const char separator = static_cast<char>(fs::path::preferred_separator);
    const std::string s(1, separator);
    // Backslashes become the preferred separator; a path already using '/' is unchanged on Linux,
    // and an empty path stays empty.
    EXPECT_EQ(StoredPathToNative("C:\\Users\\op\\Documents\\Terravox\\Projects"),
              "C:" + s + "Users" + s + "op" + s + "Documents" + s + "Terravox" + s + "Projects");
    EXPECT_EQ(StoredPathToNative("/home/op/a b.cal"),
              separator == '/' ? "/home/op/a b.cal" : "\\home\\op\\a b.cal");
    EXPECT_EQ(StoredPathToNative(""), "");
}

} // namespace
} // namespace terravox
