// The foreign data files as the built procedure writes them: the raw file
// while the cone is pushed, its end and the processed file at the end, and
// one end part however often a failing end step is tried again.

#include "ProcedureTestSupport.h"

#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BrontixWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TProcedureWorld;

std::vector<std::string> Lines(const std::filesystem::path& file) {
    return ReadTextLines(file).value_or(std::vector<std::string>{});
}

long CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// The depths of the data records, in whole centimetres.
std::vector<std::int64_t> RecordDepths(const std::vector<std::string>& lines) {
    std::vector<std::int64_t> depths;
    for (const std::string& line : lines) {
        if (!line.starts_with("*D:"))
            continue;
        double depth = -1.0;
        EXPECT_TRUE(TryStrToFloat(line.substr(3, line.find('#') - 3), depth)) << line;
        EXPECT_TRUE(line.ends_with("!")) << line;
        depths.push_back(RoundToInt64(depth * 100.0));
    }
    return depths;
}

struct TBrxProcedureWorld : TProcedureWorld {
    TBrxProcedureWorld() {
        Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TALVO, TCPTFileType::BRONTIX};
        Settings.BrontixDataInterval = 2;
    }
    std::filesystem::path File(TBrontixFileKind kind) const {
        return GetBrontixFileName(CurrentCPT.FileName, kind);
    }
};

TEST(BrxOutput, ASoundingWritesTheRawAndTheProcessedFile) {
    TBrxProcedureWorld w;
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    w.PushStopAndSave(10000);
    EXPECT_TRUE(w.Prompts.Script.Done());

    const std::vector<std::string> raw = Lines(w.File(TBrontixFileKind::ft_RAW));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.front(), "[TEST]");
    EXPECT_EQ(CountOf(raw, "[DATA]"), 1);
    EXPECT_EQ(CountOf(raw, "[ZERO OFFSETS AFTER TESTING]"), 1);
    EXPECT_EQ(raw.back(), "[END]");
    const std::int64_t deepest = RoundToInt64(w.Log.LengthAtClose * 100.0);
    std::vector<std::int64_t> even;
    for (std::int64_t cm = 2; cm <= deepest; cm += 2)
        even.push_back(cm);
    // One record per even centimetre, live and after the test alike.
    EXPECT_EQ(RecordDepths(raw), even);
    const std::vector<std::string> processed = Lines(w.File(TBrontixFileKind::ft_MOD));
    EXPECT_EQ(RecordDepths(processed), even);
    EXPECT_EQ(processed.back(), "[END]");
}

TEST(BrxOutput, AFailedEndStepRetriedWritesOneEndPart) {
    TBrxProcedureWorld w;
    w.Diagnostics.ExpectErrors();
    w.MakeBuilt();
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    // The processed file cannot be made while a folder has its name.
    const std::filesystem::path processed = w.File(TBrontixFileKind::ft_MOD);
    std::filesystem::create_directory(processed);
    std::string reason;
    try {
        WriteTextLines(processed, {});
    } catch (const TFileError& error) {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty());
    const std::string box = "Mainloop error! Error while saving the BRX file\n" + reason;
    w.Prompts.OnShow = [&](const std::string& text) {
        if (text == box)
            std::filesystem::remove(processed);
    };
    w.PushStopAndSave(4000, {{box}});
    EXPECT_TRUE(w.Prompts.Script.Done());

    const std::vector<std::string> raw = Lines(w.File(TBrontixFileKind::ft_RAW));
    EXPECT_EQ(CountOf(raw, "[ZERO OFFSETS AFTER TESTING]"), 1);
    EXPECT_EQ(CountOf(raw, "[END]"), 1);
    EXPECT_EQ(Lines(processed).back(), "[END]");
}

} // namespace
} // namespace terravox
