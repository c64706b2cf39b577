/*
 * Checks how ReadSoundingFile chooses a reader: the extension decides which readers are tried,
 * injected reader functions are asked in a fixed order, and the first one that accepts the file
 * ends the search. The stub readers push their names onto the shared gCalls list, so each test can
 * compare the calls that were made. SetUp clears that list and writes a sounding file, a copy of
 * it under a GEF name and a text file into the fixture's own temporary folder.
 */
#include "files/SoundingFileChain.h"

#include "../base/TempFolder.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// Filled by the stub readers in call order; it is global because plain function pointers carry no
// state of their own.
std::vector<std::string> gCalls;

bool RefusingGef(TCpt&, const fs::path&) {
    gCalls.push_back("gef");
    return false;
}
bool TakingLegacy(TCpt&, const fs::path&, const TAppSettings&) {
    gCalls.push_back("legacy");
    return true;
}
bool RefusingBrx(TCpt&, const fs::path&) {
    gCalls.push_back("brx");
    return false;
}
bool RefusingLegacy(TCpt&, const fs::path&, const TAppSettings&) {
    gCalls.push_back("legacy");
    return false;
}

class SoundingFileChain : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "files" / "golden.TVO", Folder / "a.TVO",
                      fs::copy_options::overwrite_existing);
        // A sounding file under a GEF name is still not read: the extension decides.
        fs::copy_file(Folder / "a.TVO", Folder / "b.Gef", fs::copy_options::overwrite_existing);
        std::ofstream(Folder / "c.txt") << "not a sounding\r\n";
    }

    // Each read gets a fresh sounding, so nothing from an earlier read carries over into the next.
    TSoundingFileKind Read(const fs::path& file, const TSoundingFileReaders& readers) {
        TCpt sounding(Context);
        return ReadSoundingFile(sounding, file, Settings, nullptr, readers);
    }

    // Each test its own folder: the tests run in parallel processes.
    TTempFolder Temp;
    const fs::path Folder = Temp.Path();
    TProcessContext Context;
    TAppSettings Settings;
};

TEST_F(SoundingFileChain, ReadsTheOwnFileAndTriesGefFilesOnlyAsGef) {
    using enum TSoundingFileKind;
    EXPECT_EQ(Read(Folder / "a.TVO", {}), sfTvo);
    EXPECT_EQ(Read(Folder / "b.Gef", {}), sfNone);
    EXPECT_EQ(Read(Folder / "c.txt", {}), sfNone);

    const TSoundingFileReaders readers{&RefusingGef, &RefusingLegacy, &RefusingBrx};
    EXPECT_EQ(Read(Folder / "b.Gef", readers), sfNone);
    // The GEF name sends the file to the GEF reader alone; when it refuses, no other reader is
    // asked and the result is none.
    EXPECT_EQ(gCalls, std::vector<std::string>{"gef"});

    // The own sounding file is the last reader tried.
    gCalls.clear();
    EXPECT_EQ(Read(Folder / "a.TVO", readers), TSoundingFileKind::sfTvo);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"legacy", "brx"}));
}

TEST_F(SoundingFileChain, AnEarlierReaderThatTakesTheFileEndsTheChain) {
    const TSoundingFileReaders readers{&RefusingGef, &TakingLegacy, &RefusingBrx};
    // The legacy reader accepts the text file, so the brx reader is never called and the kind
    // reported is the legacy one.
    EXPECT_EQ(Read(Folder / "c.txt", readers), TSoundingFileKind::sfLegacyTvx);
    EXPECT_EQ(gCalls, std::vector<std::string>{"legacy"});
}

} // namespace
} // namespace terravox
