// The sounding file stops taking records in the middle of a push (the disk is
// full) and takes them again later: the operator hears of it once, through
// the main tick, and the finished file holds every sample.

#include "ProcedureTestSupport.h"

#include "FailingMedium.h"
#include "base/IniFile.h"
#include "files/TvoKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace terravox {
namespace {

using testing::TProcedureWorld;

TEST(SoundingFileFailure, OneWarningThroughTheTickAndEverySampleInTheFileAfterwards) {
    TProcedureWorld w;
    w.Diagnostics.ExpectErrors();
    testing::TFailingMedium disk;
    w.MakeBuilt(&disk);
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    const std::filesystem::path file = TCpt::GetTALVOName(w.Log.Current->Sounding.FileName);

    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(2000);
    const std::size_t before = w.SoundingQc().ValueList().size();
    ASSERT_GT(before, 2U);

    disk.Full = true;
    const std::string warning =
        "Could not write to the sounding file " + file.string() + ": " +
        testing::TFailingMedium::Reason +
        ". The samples are kept in memory and written as soon as the file can be written again.";
    // The box may only come from the tick: lines keep arriving under it.
    std::size_t samplesUnderTheBox = 0;
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text != warning)
            return;
        const std::size_t at = w.SoundingQc().ValueList().size();
        w.Time.Advance(1000);
        samplesUnderTheBox = w.SoundingQc().ValueList().size() - at;
    };
    w.Prompts.Script.Expect(TPromptKind::pkWarning, warning);
    w.Time.Advance(6000);
    w.Prompts.OnShow = nullptr;
    EXPECT_TRUE(w.Prompts.Script.Done());
    EXPECT_GT(samplesUnderTheBox, 0U);
    EXPECT_EQ(std::count_if(w.Prompts.Script.Shown.begin(), w.Prompts.Script.Shown.end(),
                            [](const auto& shown) { return shown.Kind == TPromptKind::pkWarning; }),
              1);
    EXPECT_GT(w.SoundingQc().ValueList().size(), before + 8) << "recording went on";
    EXPECT_GE(disk.FailedWrites, 8);

    disk.Full = false;
    ASSERT_NO_FATAL_FAILURE(w.PushStopAndSave(2000));
    const TIniFile ini(file, TIniMode::imBuffered);
    ASSERT_GT(w.Log.SamplesAtClose, before + 8);
    EXPECT_EQ(ini.ReadString(tvo::Data, tvo::Samples, ""), std::to_string(w.Log.SamplesAtClose));
    for (std::size_t n = 1; n <= w.Log.SamplesAtClose; ++n)
        ASSERT_EQ(ini.ReadString(tvo::Data, "C" + std::to_string(n), "").rfind("CPT data;", 0), 0U)
            << n;
    EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlError).size(), 1U);
}

} // namespace
} // namespace terravox
