/*
 * Specifies TIniFile, an INI reader and writer that keeps the text line by line, so untouched
 * lines, comments and spacing are written back as they were. Lookups trim names and ignore case,
 * and the first section and first key of a name win. A write edits the first matching line,
 * appends after the section's last entry or adds a new last section. A file-backed object saves on
 * every write and re-reads when the file changes, while imBuffered waits for UpdateFile. On disk
 * the text is Windows-1252 with CRLF, and a failed save throws TFileError and leaves file and
 * memory as before.
 */
#include "base/IniFile.h"

#include "base/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace terravox {
namespace {

// An object with no file name, filled from text, so writes only change memory.
TIniFile FromText(const std::string& text) {
    TIniFile ini;
    ini.SetText(text);
    return ini;
}

// What a file edited by hand and by older versions may look like.
const std::string HandEdited = "; settings\r\n"
                               "orphan=above every section\r\n"
                               "\r\n"
                               "[General]\r\n"
                               "  Port = 3  \r\n"
                               "Name=a=b\r\n"
                               "Empty=\r\n"
                               "; a comment with key=value\r\n"
                               "port=7\r\n"
                               "no equals sign here\r\n"
                               "\r\n"
                               "[ Second ]\r\n"
                               "Depth\t=\t1.5\r\n"
                               "[general]\r\n"
                               "Hidden=1\r\n";

TEST(IniFile, ReadsNamesWithoutRegardToCaseAndBlanks) {
    const TIniFile ini = FromText(HandEdited);
    const struct {
        const char* Section;
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"General", "Port", "3"},         // blanks around key and value trimmed
        {"GENERAL", "port", "3"},         // first of two equal keys wins
        {" general ", " PORT ", "3"},     // names are trimmed too
        {"General", "Name", "a=b"},       // split at the first "="
        {"General", "Empty", ""},         // present but empty is not missing
        {"Second", "depth", "1.5"},       // "[ Second ]" and tabs
        {"General", "Hidden", "default"}, // in a repeated section: never seen
        {"General", "; a comment with key", "default"},
        {"General", "no equals sign here", "default"},
        {"", "orphan", "default"}, // lines above the first section
        {"Missing", "Port", "default"},
        {"General", "Missing", "default"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "default"), c.Expected)
            << c.Section << "/" << c.Key;
    }
    // "Empty=" counts as present, while keys in the repeated [general] section stay out of sight.
    EXPECT_TRUE(ini.ValueExists("general", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("General", "Hidden"));
    EXPECT_FALSE(ini.ValueExists("Nowhere", "Port"));
    EXPECT_TRUE(ini.SectionExists("SECOND"));
    EXPECT_FALSE(ini.SectionExists("Third"));
}

TEST(IniFile, ListsSectionsAndKeysOnceInFileOrder) {
    const TIniFile ini = FromText(HandEdited);
    // The repeated [general] appears once, and the second "port" is listed only as the first
    // "Port".
    EXPECT_EQ(ini.ReadSections(), (TLines{"General", "Second"}));
    EXPECT_EQ(ini.ReadSection("general"), (TLines{"Port", "Name", "Empty"}));
    EXPECT_EQ(ini.ReadSectionValues("General"), (TLines{"Port=3", "Name=a=b", "Empty="}));
    EXPECT_EQ(ini.ReadSection("Missing"), TLines{});
}

TEST(IniFile, WritesInPlaceAtSectionEndOrAsANewLastSection) {
    TIniFile ini = FromText(HandEdited);
    ini.WriteString("general", "PORT", "4");     // replaces the first "Port" line
    ini.WriteString("General", "Added", "x");    // after "port=7", before the blank line
    ini.WriteString("Second", "Added", "y");     // a section without a trailing blank
    ini.WriteString("New", "Key", " spaced ");   // new section at the end
    ini.WriteString("Empty section?", "k", "v"); // same again, in write order
    EXPECT_EQ(ini.GetText(), "; settings\r\n"
                             "orphan=above every section\r\n"
                             "\r\n"
                             "[General]\r\n"
                             "Port=4\r\n"
                             "Name=a=b\r\n"
                             "Empty=\r\n"
                             "; a comment with key=value\r\n"
                             "port=7\r\n"
                             "Added=x\r\n"
                             "no equals sign here\r\n"
                             "\r\n"
                             "[ Second ]\r\n"
                             "Depth\t=\t1.5\r\n"
                             "Added=y\r\n"
                             "[general]\r\n"
                             "Hidden=1\r\n"
                             "[New]\r\n"
                             "Key= spaced \r\n"
                             "[Empty section?]\r\n"
                             "k=v\r\n");
    // The blanks written around the value are trimmed again on reading.
    EXPECT_EQ(ini.ReadString("New", "Key", ""), "spaced");
    EXPECT_EQ(ini.ReadSection("General"), (TLines{"Port", "Name", "Empty", "Added"}));
}

TEST(IniFile, AddsAKeyBelowTheHeaderOfASectionWithoutEntries) {
    // New keys of [A] go right below its header, ahead of the blank line and the comment, in the
    // order written.
    TIniFile ini = FromText("[A]\r\n\r\n; about B\r\n[B]\r\nk=1\r\n");
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    EXPECT_EQ(ini.GetText(), "[A]\r\nx=1\r\ny=2\r\n\r\n; about B\r\n[B]\r\nk=1\r\n");
}

TEST(IniFile, EraseAndDeleteRemoveEveryCopyOfTheName) {
    TIniFile ini = FromText(HandEdited);
    // Both "Port" and "port" go, as the rewritten text below shows.
    ini.DeleteKey("General", "port");
    EXPECT_FALSE(ini.ValueExists("General", "Port"));
    ini.DeleteKey("General", "never there");
    ini.DeleteKey("Nowhere", "Port");

    // Both [General] and [general] go with every line under them, comments and blank lines
    // included.
    ini.EraseSection("GENERAL");
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_EQ(ini.ReadString("General", "Hidden", "gone"), "gone");
    ini.WriteString("General", "Port", "1"); // comes back at the end
    EXPECT_EQ(ini.GetText(), "; settings\r\n"
                             "orphan=above every section\r\n"
                             "\r\n"
                             "[ Second ]\r\n"
                             "Depth\t=\t1.5\r\n"
                             "[General]\r\n"
                             "Port=1\r\n");
}

TEST(IniFile, KeepsEachEntryOnOneLineAndRefusesUnwritableNames) {
    TIniFile ini;
    // Each CR and each LF becomes one space, so "\r\n" gives two, and "[Injected]" stays inside
    // the value.
    ini.WriteString("S", "Comment", "two\r\nlines\n[Injected]");
    EXPECT_EQ(ini.GetText(), "[S]\r\nComment=two  lines [Injected]\r\n");
    EXPECT_FALSE(ini.SectionExists("Injected"));

    // Refused keys: empty or blank, containing "=", starting with ";" or "[", or holding a line
    // break. Refused section names contain "]" or a line break.
    for (const char* key : {"", "  ", "a=b", ";note", "[x]", "a\nb"}) {
        EXPECT_THROW(ini.WriteString("S", key, "v"), std::invalid_argument)
            << testing::PrintToString(key);
    }
    for (const char* section : {"a]b", "a\r\nb"}) {
        EXPECT_THROW(ini.WriteString(section, "k", "v"), std::invalid_argument) << section;
    }
    // The refused writes left the text as it was.
    EXPECT_EQ(ini.GetText(), "[S]\r\nComment=two  lines [Injected]\r\n");
}

TEST(IniFile, ReadsAndWritesTypedValues) {
    // Integers accept blanks, "$" and "0x" hex; "4.0", empty text, 99999999999 (above the int
    // range) and trailing letters give the default.
    TIniFile ini = FromText("[N]\r\n"
                            "i1= 42 \r\ni2=-7\r\ni3=$1F\r\ni4=0x10\r\ni5=4.0\r\ni6=\r\n"
                            "i7=99999999999\r\ni8=12abc\r\n"
                            "b1=0\r\nb2=2\r\nb3=-1\r\nb4=yes\r\n"
                            "f1=2.5\r\nf2=-1E-5\r\nf3=1,5\r\nf4=\r\nf5=abc\r\n");
    const struct {
        const char* Key;
        int Expected;
    } integers[] = {{"i1", 42}, {"i2", -7}, {"i3", 31}, {"i4", 16},  {"i5", 99},
                    {"i6", 99}, {"i7", 99}, {"i8", 99}, {"none", 99}};
    for (const auto& c : integers) {
        EXPECT_EQ(ini.ReadInteger("n", c.Key, 99), c.Expected) << c.Key;
    }
    const struct {
        const char* Key;
        bool Default;
        bool Expected;
    } booleans[] = {{"b1", true, false}, {"b2", false, true},  {"b3", false, true},
                    {"b4", true, true},  {"b4", false, false}, {"none", true, true}};
    for (const auto& c : booleans) {
        EXPECT_EQ(ini.ReadBool("N", c.Key, c.Default), c.Expected) << c.Key;
    }
    const struct {
        const char* Key;
        char Separator;
        double Expected;
    } floats[] = {{"f1", '.', 2.5}, {"f2", '.', -1e-5}, {"f3", '.', 9.0}, {"f3", ',', 1.5},
                  {"f1", ',', 9.0}, {"f4", '.', 9.0},   {"f5", '.', 9.0}, {"i2", '.', -7.0}};
    for (const auto& c : floats) {
        EXPECT_EQ(ini.ReadFloat("N", c.Key, 9.0, c.Separator), c.Expected) << c.Key;
    }

    TIniFile out;
    out.WriteInteger("W", "Int", -12);
    out.WriteBool("W", "True", true);
    out.WriteBool("W", "False", false);
    out.WriteFloat("W", "Thousand", 1000.0);
    out.WriteFloat("W", "Half", -0.5);
    out.WriteFloat("W", "Tenth", 0.1);
    // Floats are written without trailing zeros; 1/3 shows 15 significant digits.
    out.WriteFloat("W", "Third", 1.0 / 3.0);
    out.WriteFloat("W", "Comma", 2.5, ',');
    EXPECT_EQ(out.GetText(), "[W]\r\nInt=-12\r\nTrue=1\r\nFalse=0\r\nThousand=1000\r\n"
                             "Half=-0.5\r\nTenth=0.1\r\nThird=0.333333333333333\r\n"
                             "Comma=2,5\r\n");
}

TEST(IniFile, StoresWindows1252WithCrLfAndReadsLfOnlyFiles) {
    TTempFolder folder;
    const auto path = folder / "cone.cal";
    // An LF-only file is read, and the first write rewrites the whole file with CRLF.
    WriteBytes(path, "[Signal1]\nUnit=\xB0"
                     "C\nName=qc");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Signal1", "Unit", ""), "°C");
    EXPECT_EQ(ini.ReadString("Signal1", "Name", ""), "qc");
    ini.WriteString("Signal1", "Field", "µT €");
    EXPECT_EQ(BytesOf(path), "[Signal1]\r\nUnit=\xB0"
                             "C\r\nName=qc\r\nField=\xB5T \x80\r\n");
}

TEST(IniFile, RewritesAnUntouchedFileByteForByte) {
    TTempFolder folder;
    const auto path = folder / "Terravox.ini";
    std::string original = HandEdited;
    // Odd bytes and a lone CR inside a line must survive a buffered UpdateFile and a write that
    // changes nothing.
    original += "[Odd]\r\nbytes=\x81\x8D\x8F\x90\x9D\xFF\r\nlone\rCR=1\r\n";
    WriteBytes(path, original);
    {
        TIniFile ini(path, TIniMode::imBuffered);
        ini.UpdateFile();
    }
    EXPECT_EQ(BytesOf(path), original);

    TIniFile ini(path);
    // Writing the value a key already has leaves the file's bytes unchanged.
    ini.WriteString("General", "Port", "3"); // the value it already has
    EXPECT_EQ(BytesOf(path), original);
}

TEST(IniFile, WriteThroughSavesEveryWriteAndSeesOtherWriters) {
    TTempFolder folder;
    const auto path = folder / "Today.ini";
    // A file that does not exist yet reads as empty, and the first write creates it.
    TIniFile first(path);
    EXPECT_EQ(first.FileName(), path);
    EXPECT_EQ(first.ReadString("WorkingDays", "Count", "none"), "none");

    first.WriteInteger("WorkingDays", "Count", 1);
    EXPECT_EQ(BytesOf(path), "[WorkingDays]\r\nCount=1\r\n");

    TIniFile second(path);
    second.WriteString("WorkingDays", "Entry1", "Today_07-03-2024");
    // The first object re-reads, so its next write keeps the other's entry.
    EXPECT_EQ(first.ReadString("WorkingDays", "Entry1", ""), "Today_07-03-2024");
    first.WriteInteger("WorkingDays", "Count", 2);
    EXPECT_EQ(BytesOf(path), "[WorkingDays]\r\nCount=2\r\nEntry1=Today_07-03-2024\r\n");
    EXPECT_EQ(second.ReadString("WorkingDays", "Count", ""), "2");

    // Same size, and most likely the same file time: still seen.
    second.WriteInteger("WorkingDays", "Count", 3);
    EXPECT_EQ(first.ReadInteger("WorkingDays", "Count", 0), 3);

    // Erasing the only section leaves an empty file, not a deleted one, and no temporary file
    // behind.
    first.EraseSection("WorkingDays");
    EXPECT_EQ(BytesOf(path), "");
    EXPECT_EQ(folder.Entries(), TLines{"Today.ini"});
}

TEST(IniFile, BufferedModeWritesOnlyOnUpdateFile) {
    TTempFolder folder;
    const auto path = folder / "sounding.TVO";
    WriteBytes(path, "[General]\r\nA=1\r\n");
    TIniFile ini(path, TIniMode::imBuffered);
    // Writes and deletes stay in memory until UpdateFile, which leaves no temporary file behind.
    ini.WriteString("General", "B", "2");
    ini.DeleteKey("General", "A");
    EXPECT_EQ(BytesOf(path), "[General]\r\nA=1\r\n");
    ini.UpdateFile();
    EXPECT_EQ(BytesOf(path), "[General]\r\nB=2\r\n");
    EXPECT_EQ(folder.Entries(), TLines{"sounding.TVO"});

    TIniFile inMemory;
    // A buffered save needs a file name; without one UpdateFile throws TFileError.
    EXPECT_THROW(inMemory.UpdateFile(), TFileError);
}

TEST(IniFile, AFailedSaveThrowsAndLeavesFileAndMemoryAsOnDisk) {
    TTempFolder folder;

    // Folder missing: the write throws and is not remembered.
    TIniFile orphan(folder / "missing" / "x.ini");
    EXPECT_THROW(orphan.WriteString("S", "K", "V"), TFileError);
    EXPECT_EQ(orphan.ReadString("S", "K", "unsaved"), "unsaved");
    EXPECT_TRUE(folder.Entries().empty());

    // Target is a folder.
    std::filesystem::create_directory(folder / "dir.ini");
    TIniFile onFolder(folder / "dir.ini");
    EXPECT_THROW(onFolder.WriteString("S", "K", "V"), TFileError);
    EXPECT_EQ(folder.Entries(), TLines{"dir.ini"});

    // The temporary cannot be made: the old file stays whole.
    const auto path = folder / "cone.cal";
    WriteBytes(path, "[conestats]\r\nTotal meters=12.5\r\n");
    // A folder at "cone.cal.tvtmp" blocks the temporary the save is written to, so the save fails
    // before the target is touched.
    std::filesystem::create_directory(folder / "cone.cal.tvtmp");
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteFloat("conestats", "Total meters", 40.0), TFileError);
    // Memory still holds the value from disk, not the failed 40.
    EXPECT_EQ(ini.ReadFloat("conestats", "Total meters", 0.0), 12.5);
    EXPECT_EQ(BytesOf(path), "[conestats]\r\nTotal meters=12.5\r\n");

    // A read-only file, as a write into it would be refused.
    const auto readOnly = folder / "locked.cal";
    WriteBytes(readOnly, "[Instrument]\r\nType=1\r\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    TIniFile locked(readOnly);
    EXPECT_THROW(locked.WriteInteger("Instrument", "Type", 2), TFileError);
    EXPECT_EQ(locked.ReadInteger("Instrument", "Type", 0), 1);

    // The blocking folder is still there, so the buffered save fails in the same way.
    TIniFile buffered(path, TIniMode::imBuffered);
    buffered.WriteString("conestats", "Total meters", "40");
    EXPECT_THROW(buffered.UpdateFile(), TFileError);
    EXPECT_EQ(BytesOf(path), "[conestats]\r\nTotal meters=12.5\r\n");
}

// A missing file and a path that is a folder both read as empty, and reading creates nothing.
TEST(IniFile, AMissingOrUnreadableFileReadsAsEmpty) {
    TTempFolder folder;
    const TIniFile missing(folder / "none.ini");
    EXPECT_EQ(missing.ReadInteger("Communication", "Port", 1), 1);
    EXPECT_TRUE(missing.ReadSections().empty());
    EXPECT_EQ(missing.GetText(), "");
    const TIniFile onFolder(folder.Path());
    EXPECT_TRUE(onFolder.ReadSections().empty());
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
} // namespace terravox
