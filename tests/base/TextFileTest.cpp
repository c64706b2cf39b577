/*
 * Tests the text-file helpers against files in a fresh temporary folder: line splitting,
 * Windows-1252 reading and writing with CRLF, appending that flushes each record, and atomic
 * replacement. The replacement tests list the folder afterwards, so a leftover temporary or
 * partial file makes them fail. They also check that each failure throws TFileError and leaves the
 * previous bytes as they were.
 */
#include "base/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace terravox {
namespace {

// A trailing line ending closes the last line and does not open an empty one, so "a\n" and "a"
// both give one line while "\n\n" gives two empty lines.
TEST(TextFile, SplitsAtCrLfOrLfWithoutAPhantomLastLine) {
    const struct {
        std::string Text;
        TLines Lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\nc\n", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"a\rb\r\r\n", {"a\rb\r"}}, // a lone CR is text, only the one before LF goes
        {"a\r", {"a"}},
    };
    for (const auto& c : cases) {
        // PrintToString shows the input with its escapes, so a failing case can be identified.
        EXPECT_EQ(SplitLines(c.Text), c.Lines) << testing::PrintToString(c.Text);
    }
}

TEST(TextFile, ReadsWindows1252LinesAsUtf8) {
    TTempFolder folder;
    // The literal is split so that "\xB0" is not directly followed by the hex digit C, which would
    // otherwise become part of the escape.
    WriteBytes(folder / "t.txt", "T \xB0"
                                 "C\r\n\x80 5\nlast");
    // The single bytes B0 and 80 come back as the multi-byte UTF-8 forms of the degree and euro
    // signs, and the last line needs no line ending.
    EXPECT_EQ(ReadTextLines(folder / "t.txt"), (TLines{"T °C", "€ 5", "last"}));
    EXPECT_EQ(ReadTextLines(folder / "missing.txt"), std::nullopt);
    // A missing path and a folder both give nullopt instead of throwing.
    EXPECT_EQ(ReadTextLines(folder.Path()), std::nullopt) << "a folder is not a text file";
    EXPECT_EQ(ReadFileBytes(folder / "missing.txt"), std::nullopt);
}

TEST(TextFile, WritesWindows1252WithCrLfAndReplacesTheWholeFile) {
    TTempFolder folder;
    const auto path = folder / "out.txt";
    WriteBytes(path, "an older and longer content\r\n");
    // Ω has no Windows-1252 byte, so it is written as "?".
    WriteTextLines(path, {"°C", "", "Ω"});
    EXPECT_EQ(BytesOf(path), "\xB0"
                             "C\r\n\r\n?\r\n");
    // Only the target remains, so the write leaves no side file behind.
    EXPECT_EQ(folder.Entries(), TLines{"out.txt"});

    // An empty list truncates the file to zero bytes and keeps none of the old content.
    WriteTextLines(path, {});
    EXPECT_EQ(BytesOf(path), "");
}

TEST(TextFile, AppendsAndFlushesEachRecord) {
    TTempFolder folder;
    const auto path = folder / "grow.log";
    AppendTextLine(path, "first °");
    // On disk before the next record arrives, as a killed program would leave it.
    EXPECT_EQ(BytesOf(path), "first \xB0\r\n");
    // An empty batch adds nothing, while the empty single line after it adds a bare CRLF.
    AppendTextLines(path, {"second", "third"});
    AppendTextLines(path, {});
    AppendTextLine(path, "");
    EXPECT_EQ(BytesOf(path), "first \xB0\r\nsecond\r\nthird\r\n\r\n");

    // Appending into a folder that does not exist throws and does not create the folder.
    EXPECT_THROW(AppendTextLine(folder / "no-such-folder" / "x.log", "a"), TFileError);
}

TEST(TextFile, AtomicReplaceLeavesNoTemporaryBehind) {
    TTempFolder folder;
    const auto path = folder / "settings.ini";
    ReplaceFileAtomically(path, "new file");
    EXPECT_EQ(BytesOf(path), "new file");
    ReplaceFileAtomically(path, "x");
    EXPECT_EQ(BytesOf(path), "x");
    // After two replacements only the target is listed, so the temporary is renamed away each
    // time.
    EXPECT_EQ(folder.Entries(), TLines{"settings.ini"});
}

TEST(TextFile, FailedAtomicReplaceThrowsWithThePathAndKeepsTheOldState) {
    TTempFolder folder;

    // Folder missing: nothing is created anywhere.
    const auto orphan = folder / "missing" / "a.ini";
    try {
        ReplaceFileAtomically(orphan, "data");
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find("a.ini"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(folder.Entries().empty());

    // Target is a folder: the rename fails, the temporary goes, the folder stays.
    const auto target = folder / "target";
    std::filesystem::create_directory(target);
    WriteBytes(target / "inside", "kept");
    EXPECT_THROW(ReplaceFileAtomically(target, "data"), TFileError);
    EXPECT_EQ(folder.Entries(), TLines{"target"});
    EXPECT_EQ(BytesOf(target / "inside"), "kept");

    // The temporary cannot be created next to an existing file: the file is
    // left exactly as it was.
    const auto path = folder / "keep.ini";
    WriteBytes(path, "old content\r\n");
    // A folder occupies the temporary's name, the target name plus ".tvtmp", so creating the
    // temporary fails before the target is touched.
    std::filesystem::create_directory(folder / "keep.ini.tvtmp");
    EXPECT_THROW(ReplaceFileAtomically(path, "new"), TFileError);
    EXPECT_EQ(BytesOf(path), "old content\r\n");
}

TEST(TextFile, AtomicReplaceKeepsPermissionsLinksAndReadOnlyFiles) {
    namespace fs = std::filesystem;
    TTempFolder folder;

    const auto secret = folder / "Terravox.ini";
    WriteBytes(secret, "old");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    ReplaceFileAtomically(secret, "new");
    EXPECT_EQ(BytesOf(secret), "new");
    // The replaced file keeps its owner-only permissions and does not get the defaults of a newly
    // created file.
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const auto link = folder / "link.ini";
    fs::create_symlink(secret, link);
    // Writing through a symlink replaces the file it points to, and the link stays a link.
    ReplaceFileAtomically(link, "through the link");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(BytesOf(secret), "through the link");

    fs::permissions(secret, fs::perms::owner_read);
    // A read-only target is refused, and the listing that follows shows that no temporary was
    // left.
    EXPECT_THROW(ReplaceFileAtomically(secret, "refused"), TFileError);
    EXPECT_EQ(BytesOf(secret), "through the link");
    EXPECT_EQ(folder.Entries(), (TLines{"Terravox.ini", "link.ini"}));
}

} // namespace
} // namespace terravox
