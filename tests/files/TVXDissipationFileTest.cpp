/*
 * Covers legacy dissipation files numbered beside a sounding: how the free number and file name
 * are chosen, the header and data lines the writer produces, reading them back through the
 * dissipation-file chain, and which damaged files are refused. TDnnWorld copies a legacy zero file
 * into a temporary folder and loads it, so the sounding carries the calibration scales R1 and R3.
 * It then gives the sounding a .GEF name from which the dissipation file names are derived.
 */
#include "TvoTestSupport.h"

#include "base/TextFile.h"
#include "files/DissipationFileChain.h"
#include "files/TVXDissipationFile.h"
#include "files/TVXLogFile_Import.h"
#include "files/TVXimport.h"
#include "model/PPDTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;

// A sounding read from a legacy zero file with a pore pressure channel,
// named P_1.GEF in the folder that holds P_1.000.
struct TDnnWorld {
    TDnnWorld() : Sounding(Context) {
        fs::copy_file(Fixtures + "/files/legacy/cfp.000", Dir.Path() / "P_1.000");
        EXPECT_TRUE(LoadTVXZeroFile(Dir.Path() / "P_1.000", Sounding, Settings));
        // Set after the load; the names below replace this .GEF extension with D01, D02 and so on
        // in the same folder.
        Sounding.FileName = (Dir.Path() / "P_1.GEF").string();
    }

    TTempDir Dir;
    TProcessContext Context;
    TAppSettings Settings;
    TCpt Sounding;
};

TEST(TvxDissipationFile, TakesTheFirstFreeNumberAndThatNumberIsTheTests) {
    TDnnWorld w;
    TPPDTest first;
    GeneratePPDFilename(first, w.Sounding.FileName);
    EXPECT_EQ(first.PPDFileName, (w.Dir.Path() / "P_1.D01").string());
    EXPECT_EQ(first.Number, 1);

    // Stray files of an older test in the folder.
    WriteTextLines(w.Dir.Path() / "P_1.D01", {"x"});
    WriteTextLines(w.Dir.Path() / "P_1.D02", {"x"});
    TPPDTest third;
    // The preset number is not kept: D01 and D02 already exist, so the name becomes D03 and Number
    // is overwritten with 3.
    third.Number = 1; // its position in the sounding's list
    GeneratePPDFilename(third, w.Sounding.FileName);
    EXPECT_EQ(third.PPDFileName, (w.Dir.Path() / "P_1.D03").string());
    EXPECT_EQ(third.Number, 3);
    // The chart file name is the dissipation file name with .GEF appended.
    EXPECT_EQ(PPDTVXFileNameFor(w.Sounding.FileName, third.Number),
              (w.Dir.Path() / "P_1.D03.GEF").string());
}

TEST(TvxDissipationFile, WritesHeaderAndLinesThatReadBackThroughTheChain) {
    TDnnWorld w;
    const double R3 = w.Sounding.GetR3_TVX();
    const double R1 = w.Sounding.GetR1_TVX();
    ASSERT_GT(R3, 0.0);

    TPPDTest test;
    test.Sounding = &w.Sounding;
    test.Depth = 50.0f;
    GeneratePPDFilename(test, w.Sounding.FileName);
    // The header goes out once before any sample, giving the two header lines that precede the
    // four data lines.
    SaveAsTVXPPFile(test, w.Sounding);
    test.StartTickCount = 5000;
    const std::vector<std::pair<std::uint32_t, double>> samples = {
        {5000, 0.5}, {6000, 0.45}, {7499, 0.3}, {65'000, 0.25}};
    for (const auto& [tick, u] : samples) {
        TDispValue sample;
        sample.TickCount = tick;
        sample.Value = u;
        sample.QcValue = 2.0;
        ASSERT_TRUE(test.AddPPRec(sample));
        WriteTVXPPDDataLine(test, w.Sounding);
    }

    const auto lines = ReadTextLines(test.PPDFileName);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 6u);
    EXPECT_EQ((*lines)[0], "Project filename = " + (w.Dir.Path() / "P_1.000").string());
    EXPECT_EQ((*lines)[1], "Depth : 0.50");
    const auto count = [](double v) { return std::to_string(std::llround(v)); };
    // Each data line holds seconds since StartTickCount, then ten times the sample's Value over
    // R3, then QcValue over R1, both rounded to whole counts: 0.5 becomes 5.0 / R3.
    EXPECT_EQ((*lines)[2], "0|" + count(5.0 / R3) + "|" + count(2.0 / R1) + "|");
    // Ticks are milliseconds written as whole seconds: 7499 - 5000 = 2499 gives 2, and 65000 -
    // 5000 gives 60.
    EXPECT_EQ((*lines)[4], "2|" + count(3.0 / R3) + "|" + count(2.0 / R1) + "|");
    EXPECT_EQ((*lines)[5], "60|" + count(2.5 / R3) + "|" + count(2.0 / R1) + "|");

    const TDissipationTestList list = ListDissipationTests(test.PPDFileName);
    ASSERT_EQ(list.Kind, TDissipationFileKind::dfTvxPPD);
    ASSERT_EQ(list.Tests.size(), 1u);
    TCpt readSounding(w.Context);
    TPPDTest read;
    TPPDStatusTexts status;
    ASSERT_TRUE(ReadDissipationTest(list.Kind, read, readSounding, test.PPDFileName, 1, &status));
    EXPECT_EQ(read.Depth, 50.0f);
    EXPECT_EQ(read.Number, 1);
    // The status text shows the test number with two digits.
    EXPECT_EQ(status.PPD, "PPD: 01");
    ASSERT_EQ(read.SampleCount(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Half a count of the tenfold value is R3 / 2, so the value read back can be off by R3 /
        // 20.
        EXPECT_NEAR(read.PPDVarsList()[i].Value, samples[i].second, R3 / 20.0 + 1e-12) << i;
        // Times are compared in seconds, the only precision the file keeps.
        EXPECT_EQ(read.CalcTimeInSec(read.PPDVarsList()[i].TickCount),
                  test.CalcTimeInSec(samples[i].first));
    }
}

TEST(TvxDissipationFile, RefusesFilesItCannotRead) {
    TDnnWorld w;
    const fs::path dnn = w.Dir.Path() / "P_1.D01";
    struct TCase {
        const char* what;
        std::vector<std::string> lines;
        bool zeroFileFound;
        bool reads;
    };
    const std::string header = "Project filename = C:\\Work\\P_1.000";
    const TCase cases[] = {
        {"a zero file written on another system, found beside it",
         {header, "Depth : 1.5", "3|25|9|"},
         true,
         true},
        {"the older first line", {"Cpt : P_1.000", "Depth : 1,5", "3|25|9|"}, true, true},
        {"only the header", {header, "Depth : 1.5"}, true, false},
        {"a line without a field separator", {header, "Depth : 1.5", "3 25 9"}, true, false},
        {"no file name", {"Project filename = C:\\Work\\", "Depth : 1.5", "3|25|9|"}, false, false},
        {"a parent folder", {"Project filename = ..", "Depth : 1.5", "3|25|9|"}, false, false},
        {"a first line too short", {"P_1.000"}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextLines(dnn, c.lines);
        const std::optional<fs::path> zero = GetTVX0FileNameFromPPD(dnn);
        // The zero file is looked for by its own name in the dissipation file's folder; the path
        // written in the header does not have to exist.
        EXPECT_EQ(zero.has_value(), c.zeroFileFound);
        if (zero) {
            EXPECT_EQ(*zero, w.Dir.Path() / "P_1.000");
        }
        TCpt sounding(w.Context);
        TPPDTest test;
        const bool read = ImportPPDTVXChart(test, sounding, dnn, w.Settings);
        // A header without data lines, or a data line without a '|' separator, is refused even
        // when the zero file is found.
        EXPECT_EQ(read, c.reads);
        // Depth is written in metres, with a point or a comma, and read back in centimetres: 1.5
        // gives 150.
        if (read) {
            EXPECT_EQ(test.Depth, 150.0f);
        }
    }
    EXPECT_FALSE(GetTVX0FileNameFromPPD(w.Dir.Path() / "missing.D01"));
}

} // namespace
} // namespace terravox::test
