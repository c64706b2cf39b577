// A sounding with the legacy files chosen, through the procedure as the
// program builds it: one data line per stored sample, and a zero file that a
// failed and retried end step writes once.

#include "ProcedureTestSupport.h"

#include "FailingMedium.h"
#include "FixedMachineId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace terravox {
namespace {

using testing::TProcedureWorld;

// Compares whole lines for equality rather than searching inside them, so a header that the
// retried end step wrote a second time would give a count of 2.
std::size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

TEST(LegacyTvxFiles, RecordedThroughTheProcedureWithARetriedEndStep) {
    TProcedureWorld w;
    // Makes the error from the forced disk failure an expected one, so it does not fail the test.
    w.Diagnostics.ExpectErrors();
    TFixedMachineId machineId;
    w.Context.SetMachineId(&machineId);
    w.Settings.CPTFileTypeSet = {TCPTFileType::TALVO, TCPTFileType::TVX};
    testing::TFailingMedium disk;
    // Builds the procedure with the real writers on `disk`; setting `disk.Full` makes their writes
    // fail until it is cleared.
    w.MakeBuilt(&disk);
    bool failedOnce = false;
    // Fills the disk on the first entry into the 0-file saving step only, so that step fails once;
    // `failedOnce` lets the retry find the disk as it was.
    w.Procedure->AddStateObserver([&](TSoundingStates, TSoundingStates to) {
        if (to == TSoundingStates::sdSaveData_at_End_O_File && !failedOnce) {
            failedOnce = true;
            disk.Full = true;
        }
    });
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    const std::string name = w.Log.Current->Sounding.FileName;
    const std::filesystem::path zeroFile = TCpt::GetTVXzeroFileName(name);
    const std::filesystem::path dataFile = TCpt::GetTVXOneFileName(name);
    // The zero file must already exist once recording starts, before the end step writes to it.
    ASSERT_TRUE(std::filesystem::exists(zeroFile));

    // The expected box is "Mainloop error! " with that step's state description, then a line with
    // the file error the failing medium raises for the zero file.
    const std::string box =
        "Mainloop error! Error while saving the 0 file\n" +
        std::string(TFileError(testing::TFailingMedium::Reason, zeroFile).what());
    int boxes = 0;
    // Runs before the scripted answer, so clearing `Full` here lets the Retry succeed; any other
    // box is left alone.
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text != box)
            return;
        ++boxes;
        disk.Full = false;
    };
    ASSERT_NO_FATAL_FAILURE(w.PushStopAndSave(3000, {{box}}));
    // Exactly one box: the end step failed once and its retry succeeded.
    EXPECT_EQ(boxes, 1);

    const auto data = ReadTextLines(dataFile);
    ASSERT_TRUE(data);
    ASSERT_GT(w.Log.SamplesAtClose, 2U);
    ASSERT_EQ(data->size(), w.Log.SamplesAtClose);
    for (std::size_t n = 0; n < data->size(); ++n) {
        // Line n must hold its 1-based number twice between bars; for example, the third line
        // contains "|3|3|".
        const std::string number = std::to_string(n + 1);
        EXPECT_NE((*data)[n].find("|" + number + "|" + number + "|"), std::string::npos)
            << (*data)[n];
    }
    const auto zero = ReadTextLines(zeroFile);
    ASSERT_TRUE(zero);
    EXPECT_EQ(Count(*zero, "Zeroshifts before penetration :"), 1U);
    EXPECT_EQ(Count(*zero, "Zeroshifts after penetration :"), 1U);
    EXPECT_EQ(Count(*zero, "Sounding Machine ID   : 1A2B3C4D"), 1U);
    // Each header exactly once and the dissipation heading as the last line mean the retry did not
    // write the file a second time.
    EXPECT_EQ(zero->back(), "-------[ Dissipation files ]------");
    EXPECT_TRUE(w.Prompts.Script.Done());
}

} // namespace
} // namespace terravox
