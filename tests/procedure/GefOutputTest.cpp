// The GEF file as the built procedure writes it at the end of a test, and
// what a failing GEF step leaves behind.

#include "ProcedureTestSupport.h"

#include "base/TextFile.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TProcedureWorld;

std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tvtmp")
            names.push_back(entry.path().filename().string());
    return names;
}

// The GEF file cannot be written while a folder has its name: each try shows
// one box, leaves no partial file, and once the folder is gone the file is
// written whole.
TEST(GefOutput, AFailingGefStepShowsOneBoxPerTryLeavesNoPartialFileAndRecovers) {
    TProcedureWorld w;
    w.Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TALVO};
    w.Diagnostics.ExpectErrors();
    // The real GEF export, not the world's stand-in.
    w.Seams.Optional.Gef = nullptr;
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    const std::filesystem::path gef = w.CurrentCPT.FileName;
    std::filesystem::create_directory(gef);
    std::string reason;
    try {
        TGefDocument().write_gef(gef);
    } catch (const TFileError& error) {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty());
    const std::string box = "Mainloop error! Error while saving the GEF file\n" + reason;
    int boxes = 0;
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text != box)
            return;
        ++boxes;
        EXPECT_TRUE(std::filesystem::is_directory(gef));
        EXPECT_EQ(Leftovers(gef.parent_path()), std::vector<std::string>{});
        if (boxes == 2)
            std::filesystem::remove(gef);
    };
    w.PushStopAndSave(4000, {{box}, {box}});
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(w.Prompts.Script.Done());

    const TGefReadResult read = read_gef(gef);
    ASSERT_TRUE(read.Document) << read.Reason.Describe();
    EXPECT_GT(read.Document->get_rows(), 1);
    EXPECT_EQ(read.Document->get_lastscan(), read.Document->get_rows());
    EXPECT_EQ(Leftovers(gef.parent_path()), std::vector<std::string>{});
}

} // namespace
} // namespace terravox
