#include "CliCommands.h"
#include "CliRunSupport.h"
#include "RecordTestSupport.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/SoundingFileChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

namespace fs = std::filesystem;
using testing::TRecordWorld;
using testing::TScopedEnvironment;

// A push of `lines` centimetres whose tip resistance rises and falls, so a
// sample read at the wrong depth shows.
std::string Push(int lines) {
    std::string profile = testing::kQuietZero;
    for (int i = 1; i <= lines; ++i) {
        const int qc = 200100 + 1000 * ((i * 7) % 23) + 10 * i;
        const int fs = 10000 + 37 * (i % 11);
        profile += IntToStr(qc) + "|" + IntToStr(fs) + "|" + IntToStr(100 + 13 * (i % 5)) +
                   "|0|0|0|50000|0|" + IntToStr(10 * i) + "|0|0|0|\n";
    }
    return profile;
}

class ConvertCommand : public ::testing::Test {
protected:
    // Records test `test` with every output, as the operator would.
    void RecordPush(const std::string& test, int lines, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"record",
                                         "--settings",
                                         World.Settings().string(),
                                         "--port",
                                         "sim",
                                         "--sim-profile",
                                         World.WriteProfile(Push(lines)).string(),
                                         "--info",
                                         "Soundingnr=" + test,
                                         "--fast"};
        args.insert(args.end(), more.begin(), more.end());
        const testing::TCliRun run = testing::RunCliCaptured(args);
        ASSERT_EQ(run.Code, ExitOk) << run.Err;
    }
    testing::TCliRun Convert(const std::string& target, const fs::path& file,
                             const fs::path& out) const {
        return testing::RunCliCaptured({"convert", "--to", target, "--out", out.string(),
                                        "--settings", World.Settings().string(), file.string()});
    }
    fs::path Base(const std::string& test) const {
        return fs::path(World.Tvo(test)).replace_extension();
    }

    TRecordWorld World{"convert"};
    TScopedEnvironment Environment{World.Environment()};
};

std::string Bytes(const fs::path& file) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    EXPECT_TRUE(bytes.has_value()) << file;
    return bytes.value_or("");
}

TEST_F(ConvertCommand, ASoundingFileGivesTheFilesTheRecordingWrote) {
    ASSERT_NO_FATAL_FAILURE(RecordPush("7", 30));
    // A predrilled hole: zero rows the sounding file does not keep.
    std::string settingsText = Bytes(World.Settings());
    settingsText.replace(settingsText.find("[General]\r\n"), 11, "[General]\r\nDepthStart=1\r\n");
    ReplaceFileAtomically(World.Settings(), settingsText);
    ASSERT_NO_FATAL_FAILURE(RecordPush(
        "8", 12, {"--info", "PreDrill=0.05", "--info", "Predrilling or trenching type=1"}));
    const fs::path out = World.Root / "converted";
    fs::create_directories(out);
    for (const std::string test : {"7", "8"}) {
        SCOPED_TRACE(test);
        for (const char* target : {"legacy", "brx"}) {
            const testing::TCliRun run = Convert(target, World.Tvo(test), out);
            EXPECT_EQ(run.Code, ExitOk) << target << run.Err;
        }
        for (const char* suffix : {".000", ".100", "_RAW.BRX", "_MOD.BRX"}) {
            const fs::path recorded = Base(test).string() + suffix;
            const fs::path converted = out / ("P1_" + test + suffix);
            std::string expected = Bytes(recorded);
            // The sounding file keeps the calibration, not the name of its file.
            if (const std::size_t cone = expected.find("Conus file : "); cone != std::string::npos)
                expected.erase(cone + 13, expected.find('\r', cone) - cone - 13);
            EXPECT_EQ(Bytes(converted), expected) << suffix;
        }
    }
    EXPECT_EQ(Bytes(out / "P1_8.100").rfind("0|0|0|0|0|0|0|0|\r\n", 0), 0u);
}

TEST_F(ConvertCommand, NeverWritesOverItsInputAndRefusesWhatItCannotDo) {
    ASSERT_NO_FATAL_FAILURE(RecordPush("8", 3));
    // A sounding file under a name the legacy zero file would take.
    const fs::path copy = World.Root / "P1_8.000";
    fs::copy_file(World.Tvo("8"), copy);
    const std::string before = Bytes(copy);
    const testing::TCliRun over = Convert("legacy", copy, World.Root);
    EXPECT_EQ(over.Code, ExitFailure) << over.Err;
    EXPECT_EQ(Bytes(copy), before);

    EXPECT_EQ(Convert("nothing", World.Tvo("8"), World.Root).Code, ExitUsage);
    const fs::path legacy = Base("8").string() + ".100";
    EXPECT_EQ(Convert("brx", legacy, World.Root).Code, ExitFailure);
    EXPECT_EQ(testing::RunCliCaptured({"convert", World.Tvo("8").string()}).Code, ExitUsage);
}

// A folder that is not there is the operator's mistake, whatever the format:
// the usage exit code, the reason, and nothing written anywhere.
TEST_F(ConvertCommand, AMissingOutFolderIsAUsageErrorForEveryTarget) {
    ASSERT_NO_FATAL_FAILURE(RecordPush("8", 3));
    const fs::path missing = World.Root / "missing";
    for (const char* target : {"legacy", "brx", "gef"}) {
        SCOPED_TRACE(target);
        const testing::TCliRun run = Convert(target, World.Tvo("8"), missing);
        EXPECT_EQ(run.Code, ExitUsage) << run.Err;
        EXPECT_NE(run.Err.find("no such folder " + missing.string()), std::string::npos) << run.Err;
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        EXPECT_FALSE(fs::exists(missing));
    }
}

// What the other formats keep of the tip resistance is what the sounding
// file keeps, within each format's precision.
TEST_F(ConvertCommand, TipResistanceAgreesAcrossTheFormats) {
    // The processed file unfiltered, to compare it sample by sample.
    std::string settingsText = Bytes(World.Settings());
    settingsText.replace(settingsText.find("[General]\r\n"), 11,
                         "[General]\r\nFilterTypeBrontix=0\r\n");
    ReplaceFileAtomically(World.Settings(), settingsText);
    // The first sample is at zero: the push ends at 1.20 m.
    ASSERT_NO_FATAL_FAILURE(RecordPush("9", 121));
    const auto qcAt = [](const fs::path& file, double length) -> std::optional<double> {
        TProcessContext context;
        TCpt sounding(context);
        const TAppSettings settings;
        if (ReadSoundingFile(sounding, file, settings) == TSoundingFileKind::sfNone)
            return std::nullopt;
        if (const TSignal* qc = sounding.getSignal(TSignalIdent::qc))
            for (const auto& sample : qc->ValueList())
                if (std::abs(sample.Length - length) < 0.004)
                    return sample.Value;
        return std::nullopt;
    };
    const std::string base = Base("9").string();
    for (const double length : {0.5, 1.0, 1.2}) {
        const std::optional<double> tvo = qcAt(World.Tvo("9"), length);
        ASSERT_TRUE(tvo.has_value()) << length;
        // The data file keeps the counts: the same value again.
        EXPECT_NEAR(qcAt(base + ".100", length).value_or(-1.0), *tvo, 1e-4) << length;
        // The raw and processed files keep two decimals.
        EXPECT_NEAR(qcAt(base + "_RAW.BRX", length).value_or(-1.0), *tvo, 0.005) << length;
        EXPECT_NEAR(qcAt(base + "_MOD.BRX", length).value_or(-1.0), *tvo, 0.005) << length;
    }
}

} // namespace
} // namespace terravox::cli
