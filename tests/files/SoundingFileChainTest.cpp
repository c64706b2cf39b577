#include "files/SoundingFileChain.h"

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

std::vector<std::string> gCalls;

bool RefusingGef(TCpt&, const fs::path&) {
    gCalls.push_back("gef");
    return false;
}
bool TakingLegacy(TCpt&, const fs::path&) {
    gCalls.push_back("legacy");
    return true;
}
bool RefusingBrx(TCpt&, const fs::path&) {
    gCalls.push_back("brx");
    return false;
}

class SoundingFileChain : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        fs::create_directories(Folder);
        fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "files" / "golden.TVO", Folder / "a.TVO",
                      fs::copy_options::overwrite_existing);
        // A sounding file under a GEF name is still not read: the extension decides.
        fs::copy_file(Folder / "a.TVO", Folder / "b.Gef", fs::copy_options::overwrite_existing);
        std::ofstream(Folder / "c.txt") << "not a sounding\r\n";
    }
    void TearDown() override { fs::remove_all(Folder); }

    bool Read(const fs::path& file, const TSoundingFileReaders& readers) {
        TCpt sounding(Context);
        return ReadSoundingFile(sounding, file, Settings, readers);
    }

    const fs::path Folder = fs::temp_directory_path() / "terravox-file-chain";
    TProcessContext Context;
    TAppSettings Settings;
};

TEST_F(SoundingFileChain, ReadsTheOwnFileAndTriesGefFilesOnlyAsGef) {
    EXPECT_TRUE(Read(Folder / "a.TVO", {}));
    EXPECT_FALSE(Read(Folder / "b.Gef", {}));
    EXPECT_FALSE(Read(Folder / "c.txt", {}));

    const TSoundingFileReaders readers{&RefusingGef, &RefusingBrx, &RefusingBrx};
    EXPECT_FALSE(Read(Folder / "b.Gef", readers));
    EXPECT_EQ(gCalls, std::vector<std::string>{"gef"});

    // The own sounding file is the last reader tried.
    gCalls.clear();
    EXPECT_TRUE(Read(Folder / "a.TVO", readers));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"brx", "brx"}));
}

TEST_F(SoundingFileChain, AnEarlierReaderThatTakesTheFileEndsTheChain) {
    const TSoundingFileReaders readers{&RefusingGef, &TakingLegacy, &RefusingBrx};
    EXPECT_TRUE(Read(Folder / "c.txt", readers));
    EXPECT_EQ(gCalls, std::vector<std::string>{"legacy"});
}

} // namespace
} // namespace terravox
