/*
 * Tests for reading GEF files back into the model. TGefWorld builds a four-sample sounding, and
 * the program's own writers put it on disk. ReadGEFFileAndMakeACPT and ReadGEFFileAndMakeAPPD must
 * then return the same cells, header texts and zero readings. Hand-written headers probe how
 * columns are picked by quantity, how voids and duplicate columns are handled, and how zero
 * readings are taken all or none. Fixture files from other programs and FindGefParentFile's
 * handling of parent references are tested last. Every reader reports through a result struct
 * holding Reason, Warnings and Refusal, and the tests print Reason when an assertion fails.
 */
#include "TvoTestSupport.h"

#include "base/TextFile.h"
#include "files/GEF_Import.h"
#include "files/GefRoutines.h"
#include "files/SoundingFileChain.h"
#include "files/TVXLogFile_Import.h"
#include "files/ZeroValuesFileReader.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace terravox::test {
namespace {

using I = TSignalIdent;

// Raw device lines that TGefWorld feeds to AddLine in order, one per sample. Both GEF test files
// use the same lines, so the samples are alike.
const char* const Lines[] = {
    "1000000|150000|50000|0|0|0|0|0|0|0|34|56|", "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|",
    "800000|60000|-1000|0|0|0|0|0|0|0|36|50|", "900000|70000|2000|0|0|0|0|0|0|0|36|50|"};

// A sounding of the fixture piezocone written as GEF files by the program's
// own writers.
struct TGefWorld : TTvoWorld {
    // Sets the header fields before any sample is added. The header test expects these exact
    // strings and the date and time back from the file.
    TGefWorld() {
        Sounding.ProjectName = "Harbour quay";
        Sounding.Jobnumber = "P-2026-17";
        Sounding.SoundingNr = "CPT01";
        Sounding.ClientName = "Port authority";
        Sounding.Location = "Quay 3";
        Sounding.StartDate = EncodeDate(2026, 12, 13);
        Sounding.StartTime = EncodeTime(9, 5, 7, 0);
        // PenetrationLength is set before each AddLine, so the lines land at 0.01, 0.02, 0.03 and
        // 0.04 m. Only the first call passes true as its second argument.
        for (int i = 0; i < 4; ++i) {
            Sounding.PenetrationLength = 0.01 * (i + 1);
            AddLine(Lines[i], i == 0);
        }
    }
    // Bundles the settings and a non-owning device pointer, the form that every writer call in
    // this file takes.
    TGefExportSources Sources() const { return {Settings, Device.get()}; }
    // The sounding's own file path as held in Sounding.FileName. The dissipation reader's
    // ParentFile is compared against it.
    std::filesystem::path Gef() const { return Sounding.FileName; }
    // The child file of dissipation test 1, named after the sounding's base name with .D01 before
    // the extension.
    std::filesystem::path Child() const { return Dir.Path() / "T01.D01.GEF"; }
    // Binary mode keeps the \r\n line ends of the hand-written headers exactly as given.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Dir.Path() / name, std::ios::binary) << text;
    }
};

// The writer stores seven significant digits (E7.6), so the tolerance is relative. For a written
// value of 50.0 it is 5e-5. The 1e-12 floor keeps a written 0 from demanding exact bit equality.
void ExpectNear7(double read, double written) {
    EXPECT_NEAR(read, written, std::max(std::abs(written) * 1e-6, 1e-12));
}

TEST(GefImportTest, OwnSoundingFileReadsBackCellsHeaderAndZeroReadings) {
    TGefWorld world;
    // The zero readings are chosen so that one-decimal formatting shows: 12.34 reads back as 12.3,
    // -3.26 as -3.3 and 0.05 as 0.1.
    world.Sounding.getSignal(I::qc)->ZeroValue1Start_mv = 12.34f;
    world.Sounding.getSignal(I::fs)->ZeroValue1Start_mv = -3.26f;
    world.Sounding.getSignal(I::u2)->ZeroValue1Start_mv = 0.05f;
    ASSERT_TRUE(WriteGEFFile(world.Sounding, false, world.Sources()));

    TCpt read(world.Context);
    TGefCptReadResult result;
    // Streams the reader's Reason into the failure message when it refuses the file.
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(read, world.Gef(), &result)) << result.Reason;
    EXPECT_TRUE(result.Warnings.empty());
    EXPECT_EQ(read.Jobnumber, "P-2026-17");
    EXPECT_EQ(read.ProjectName, "Harbour quay");
    EXPECT_EQ(read.ClientName, "Port authority");
    EXPECT_EQ(read.SoundingNr, "CPT01");
    EXPECT_EQ(read.Location, "Quay 3");
    // Compares the date and time as formatted text, day-month-year, so the check does not depend
    // on the encoded representation.
    EXPECT_EQ(FormatDateDMY(read.StartDate), "13-12-2026");
    EXPECT_EQ(FormatTimeHMS(read.StartTime), "09:05:07");
    // Every column of the file, each cell as written; Rf computed per row.
    for (const I ident : {I::qc, I::fs, I::u2, I::SampleTime}) {
        const TSignal* written = world.Sounding.getSignal(ident);
        const TSignal* signal = read.getSignal(ident);
        ASSERT_NE(signal, nullptr) << static_cast<int>(ident);
        // Every signal read from a GEF file is expected to carry calcm10.
        EXPECT_EQ(signal->CalcMethod, TCalcMethod::calcm10);
        // Equal counts show that no row was dropped on the way through the file.
        ASSERT_EQ(signal->ValueList().size(), written->ValueList().size());
        for (std::size_t i = 0; i < written->ValueList().size(); ++i) {
            ExpectNear7(signal->ValueList()[i].Value, written->ValueList()[i].Value);
            ExpectNear7(signal->ValueList()[i].Length, written->ValueList()[i].Length);
        }
    }
    // The reader builds the friction ratio itself, one value per row, and hands it back in the
    // result rather than in the sounding.
    ASSERT_NE(result.FrictionRatio, nullptr);
    ASSERT_EQ(result.FrictionRatio->ValueList().size(), 4u);
    const auto& qc = read.getSignal(I::qc)->ValueList();
    const auto& fs = read.getSignal(I::fs)->ValueList();
    // Row 2 as a worked check: the friction ratio is fs divided by qc, times 100, so it is a
    // percentage.
    EXPECT_DOUBLE_EQ(result.FrictionRatio->ValueList()[2].Value, fs[2].Value / qc[2].Value * 100);
    // The file has no inclination columns, so no resultant is made.
    EXPECT_EQ(result.ResultantInclination, nullptr);

    // The zero readings of the file into a new sounding of the same cone.
    TGefWorld next;
    // A second world, so the zero readings land in a sounding that never saw the written values.
    TZeroValuesFileReader zeros;
    ASSERT_TRUE(zeros.ReadGEFZeroValues(world.Gef(), next.Sounding));
    EXPECT_NEAR(next.Sounding.getSignal(I::qc)->ZeroValue1Start_mv, 12.3, 1e-4);
    EXPECT_NEAR(next.Sounding.getSignal(I::fs)->ZeroValue1Start_mv, -3.3, 1e-4);
    // The test expects fs's second start zero to equal qc's first reading, 12.3.
    EXPECT_NEAR(next.Sounding.getSignal(I::fs)->ZeroValue2Start_mv, 12.3, 1e-4);
    EXPECT_NEAR(next.Sounding.getSignal(I::u2)->ZeroValue1Start_mv, 0.1, 1e-4);
}

TEST(GefImportTest, DissipationFileAndItsParentEachReaderRefusingTheOtherKind) {
    TGefWorld world;
    // Values are read as pore pressure, qc and a tick count. Ticks 5000, 6000 and 65000 become 0,
    // 1 and 60 s, each measured from the first tick.
    TPPDTest& written = world.StartDissipation(3.0f);
    world.AddDissipationSample(written, 0.125, 5.5, 5000);
    world.AddDissipationSample(written, 0.25, 5.25, 6000);
    world.AddDissipationSample(written, 0.2, 5.0, 65000);
    ASSERT_TRUE(WriteGEFFile(world.Sounding, false, world.Sources()));
    // Both files are written, so the child's parent reference resolves to a file that exists.
    ASSERT_TRUE(WritePPDGEFFiles(world.Sounding, world.Sources()));

    TCpt sounding(world.Context);
    TPPDTest test;
    TPPDStatusTexts status;
    TGefPpdReadResult result;
    // The sounding argument receives the parent file's data. The final ',' is the decimal
    // separator used in the status texts.
    ASSERT_TRUE(ReadGEFFileAndMakeAPPD(test, sounding, world.Child(), &status, &result, ','))
        << result.Reason;
    EXPECT_EQ(test.Number, 1);
    EXPECT_FLOAT_EQ(test.Depth, 3.0f);
    EXPECT_EQ(result.ParentFile, world.Gef());
    // The status shows the parent value with a comma, followed by the parent's file name.
    EXPECT_EQ(status.Depth, "Depth: 0,03: T01.GEF");
    EXPECT_EQ(status.ProjectNumber, "Project number: P-2026-17");
    EXPECT_EQ(sounding.SoundingNr, "CPT01");
    ASSERT_NE(sounding.getSignal(I::qc), nullptr);
    ASSERT_EQ(test.PPDVarsList().size(), 3u);
    const int expectedSeconds[] = {0, 1, 60};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[i].TickCount), expectedSeconds[i]);
        ExpectNear7(test.PPDVarsList()[i].Value, written.PPDVarsList()[i].Value);
        ExpectNear7(test.PPDVarsList()[i].QcValue, written.PPDVarsList()[i].QcValue);
    }

    TCpt notSounding(world.Context);
    TGefCptReadResult refused;
    // Each reader recognises the other kind of file and refuses it, setting a Refusal code instead
    // of reading partial data.
    EXPECT_FALSE(ReadGEFFileAndMakeACPT(notSounding, world.Child(), &refused));
    EXPECT_EQ(refused.Refusal, TGefRefusal::grDissipationFile);
    EXPECT_EQ(refused.Reason, "a dissipation file, not a sounding");
    TPPDTest notTest;
    TGefPpdReadResult notDiss;
    // A null status pointer is accepted.
    EXPECT_FALSE(ReadGEFFileAndMakeAPPD(notTest, sounding, world.Gef(), nullptr, &notDiss));
    EXPECT_EQ(notDiss.Refusal, TGefRefusal::grNotDissipationFile);

    // The chain reads a .GEF with the GEF reader alone.
    TCpt chained(world.Context);
    // The chain reports which reader took the file. A dissipation child is not taken as a sounding
    // by any reader in the chain, so it yields sfNone.
    EXPECT_EQ(ReadSoundingFile(chained, world.Gef(), world.Settings), TSoundingFileKind::sfGef);
    TCpt chainedDiss(world.Context);
    EXPECT_EQ(ReadSoundingFile(chainedDiss, world.Child(), world.Settings),
              TSoundingFileKind::sfNone);
}

TEST(GefImportTest, ZeroReadingsAreTakenAllOrNone) {
    TGefWorld world;
    // qc and fs readings but no u2: the piezocone's pore pressure would get 0 mV.
    world.Write("partial.gef", "#GEFID= 1, 1, 0\r\n#COLUMN= 1\r\n#COLUMNINFO= 1, m, l, 1\r\n"
                               "#MEASUREMENTVAR= 20, 0, MPa, [1,5][mV] cone\r\n"
                               "#MEASUREMENTVAR= 22, 0, MPa, [2.5][mV] sleeve\r\n"
                               "#EOH=\r\n0.01\r\n");
    // The signals are preset to 7 mV, so a refused read can be seen to leave them untouched.
    for (const auto& signal : world.Sounding.SignalList())
        signal->ZeroValue1Start_mv = 7.0f;
    // With u2 lacking a reading, nothing is taken; qc keeps its 7 mV.
    EXPECT_FALSE(GetGEFZeroValuesFromFile(world.Sounding, world.Dir.Path() / "partial.gef"));
    EXPECT_EQ(world.Sounding.getSignal(I::qc)->ZeroValue1Start_mv, 7.0f);
    // Without u2, the file's qc and fs readings suffice, and InitZeroValuesFromFile takes both.
    world.Sounding.RemoveSignal(*world.Sounding.getSignal(I::u2));
    EXPECT_TRUE(InitZeroValuesFromFile(world.Sounding, world.Dir.Path() / "partial.gef"));
    // The comma form "[1,5]" is read as 1.5.
    EXPECT_EQ(world.Sounding.getSignal(I::qc)->ZeroValue1Start_mv, 1.5f);
    EXPECT_EQ(world.Sounding.getSignal(I::fs)->ZeroValue1Start_mv, 2.5f);
    // A reading without brackets, as other programs write it, is none.
    EXPECT_FALSE(GetGEFZeroValuesFromFile(world.Sounding, Fixtures + "/gef/pygef__cpt_voids.gef"));
}

TEST(GefImportTest, ColumnsByQuantityOnePerIdentityVoidsAndPairedComputedValues) {
    TGefWorld world;
    // Length in column 3; two tip columns; x and y to combine; a void length
    // drops its row; a void cell only its sample.
    world.Write("cols.gef",
                "#GEFID= 1, 1, 0\r\n#COLUMN= 6\r\n"
                "#COLUMNINFO= 1, MPa, qc, 2\r\n#COLUMNINFO= 2, MPa, qc again, 2\r\n"
                "#COLUMNINFO= 3, m, length, 1\r\n#COLUMNINFO= 4, deg, x, 9\r\n"
                "#COLUMNINFO= 5, deg, y, 10\r\n#COLUMNINFO= 6, MPa, u1, 5\r\n"
                "#COLUMNVOID= 1, 9999\r\n#COLUMNVOID= 3, -1\r\n"
                "#COLUMNVOID= 4, 9999\r\n#LASTSCAN= 4\r\n#MEASUREMENTTEXT= 4, 4711, serial\r\n"
                "#EOH=\r\n"
                "1 2 0.01 3 4 0.1\r\n"
                "9999 2 0.02 9999 4 0.1\r\n"
                "5 2 -1 3 4 0.1\r\n"
                "6 2 0.04 6 8 0.1\r\n");
    // Rows as written: row 2 has a void qc and x, and row 3 has a void length of -1.
    TCpt read(world.Context);
    TGefCptReadResult result;
    ASSERT_TRUE(ReadGEFFileAndMakeACPT(read, world.Dir.Path() / "cols.gef", &result));
    // The first column of a quantity wins. The duplicate only produces a warning.
    ASSERT_EQ(result.Warnings.size(), 1u) << result.Warnings[0];
    EXPECT_EQ(result.Warnings[0], "column 2: a second column of quantity 2, not read");
    EXPECT_EQ(read.getSignal(I::u1), nullptr);
    const auto& qc = read.getSignal(I::qc)->ValueList();
    // Only rows 1 and 4 give qc. Row 2's cell is void and row 3 is dropped with its void length,
    // leaving (1, 0.01) and (6, 0.04).
    ASSERT_EQ(qc.size(), 2u);
    EXPECT_EQ(qc[1].Value, 6.0);
    EXPECT_FLOAT_EQ(qc[1].Length, 0.04f);
    // The resultant needs both x and y in a row. Row 1 gives sqrt(3² + 4²) = 5, row 4 gives
    // sqrt(6² + 8²) = 10, and row 2's void x gives nothing.
    ASSERT_NE(result.ResultantInclination, nullptr);
    const auto& ires = result.ResultantInclination->ValueList();
    ASSERT_EQ(ires.size(), 2u);
    EXPECT_DOUBLE_EQ(ires[0].Value, 5.0);
    EXPECT_DOUBLE_EQ(ires[1].Value, 10.0);
    EXPECT_FLOAT_EQ(ires[1].Length, 0.04f);
    // No known cone code in the serial: the cone is what the columns show.
    EXPECT_EQ(read.ConeInformation().ConeSerialnr, "");
    // The text of MEASUREMENTTEXT 4 goes whole into TVXConeTypeStr.
    EXPECT_EQ(read.ConeInformation().TVXConeTypeStr, "4711");
}

TEST(GefImportTest, ThirdPartyFilesOpenAsSoundingsAndDissipationTests) {
    struct TCase {
        const char* File;
        std::size_t QcSamples;
        float FirstLength, LastLength;
        double FirstQc, LastQc;
        std::size_t Warnings;
    };
    // Counted and read off the files' data blocks: the void tips of the last
    // file are left out; it declares COLUMN 10 and LASTSCAN 1004 for 3
    // columns and 6 records, and repeats two records.
    const TCase cases[] = {
        {"CPT000000018687A.gef", 1902, 2.0f, 40.02f, 1.442, 20.041, 0},
        {"bea__example_cpt.gef", 586, 0.3f, 12.0f, 3.467, 43.594, 0},
        {"g2m__tabs.gef", 16, 0.5f, 30.0f, 2.0, 35.0, 0},
        {"pygef__cpt_voids.gef", 3, 0.01f, 0.07f, 0.013, 14.766, 4},
    };
    // One context is shared by all reads; each case gets its own TCpt.
    TProcessContext context;
    for (const TCase& c : cases) {
        // Tags every failure inside the loop with the fixture's name.
        SCOPED_TRACE(c.File);
        TCpt read(context);
        TGefCptReadResult result;
        ASSERT_TRUE(ReadGEFFileAndMakeACPT(read, Fixtures + "/gef/" + c.File, &result))
            << result.Reason;
        EXPECT_EQ(result.Warnings.size(), c.Warnings);
        const TSignal* qc = read.getSignal(I::qc);
        ASSERT_NE(qc, nullptr);
        ASSERT_EQ(qc->ValueList().size(), c.QcSamples);
        EXPECT_FLOAT_EQ(qc->ValueList().front().Length, c.FirstLength);
        EXPECT_DOUBLE_EQ(qc->ValueList().front().Value, c.FirstQc);
        EXPECT_FLOAT_EQ(qc->ValueList().back().Length, c.LastLength);
        EXPECT_DOUBLE_EQ(qc->ValueList().back().Value, c.LastQc);
    }
    // The dissipation file and its parent under their own names: time 12,
    // qc 2 and u1 5, whatever their positions.
    TCpt sounding(context);
    TPPDTest test;
    TPPDStatusTexts status;
    TGefPpdReadResult result;
    ASSERT_TRUE(ReadGEFFileAndMakeAPPD(test, sounding, Fixtures + "/gef/CPT000000018687ADIS1.gef",
                                       &status, &result))
        << result.Reason;
    // The parent is found beside the dissipation file under its own name.
    EXPECT_EQ(result.ParentFile.filename(), "CPT000000018687A.gef");
    EXPECT_EQ(status.Depth, "Depth: 40.02: CPT000000018687A.gef");
    EXPECT_EQ(status.ProjectNumber, "Project number: BRO");
    EXPECT_EQ(sounding.getSignal(I::qc)->ValueList().size(), 1902u);
    ASSERT_EQ(test.PPDVarsList().size(), 1517u);
    const TDispValue& first = test.PPDVarsList().front();
    const TDispValue& last = test.PPDVarsList().back();
    EXPECT_EQ(first.Value, 2.379);
    EXPECT_EQ(first.QcValue, 20.049);
    // The last sample lies 923 s after the first tick.
    EXPECT_EQ(test.CalcTimeInSec(last.TickCount), 923);
    EXPECT_EQ(last.Value, 0.371);
    EXPECT_EQ(last.QcValue, 14.214);
}

TEST(GefImportTest, HostileParentReferencesStayBesideTheDissipationFile) {
    TGefWorld world;
    // The dissipation files live in inner. The decoys up.gef and PARENT.GEF sit one level above,
    // and dir.gef inside inner is a directory.
    const std::filesystem::path inner = world.Dir.Path() / "inner";
    std::filesystem::create_directory(inner);
    world.Write("up.gef", "x");
    world.Write("PARENT.GEF", "x");
    std::filesystem::create_directory(inner / "dir.gef");
    std::ofstream(inner / "Parent.gef") << "x";
    struct TCase {
        const char* Reference;
        const char* Found;
    };
    const TCase cases[] = {
        {"../up.gef", ""},
        {"/dev/zero", ""},
        {"..", ""},
        {"dir.gef", ""},
        {"", ""},
        {"C:\\x\\Parent.gef", "Parent.gef"},
        {"sub/PARENT.GEF", "Parent.gef"},
        {"parent.GEF", "Parent.gef"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reference);
        // An empty path has an empty filename, so a not-found parent compares equal to "".
        EXPECT_EQ(FindGefParentFile(inner, c.Reference).filename().string(), c.Found);
    }
    // A missing parent still gives the test, without a parent name.
    world.Write("lone.gef", "#GEFID= 1, 1, 0\r\n#COLUMN= 3\r\n#COLUMNINFO= 1, s, t, 12\r\n"
                            "#COLUMNINFO= 2, MPa, u2, 6\r\n#COLUMNINFO= 3, MPa, qc, 2\r\n"
                            "#LASTSCAN= 1\r\n#PARENT= ../../etc/passwd, 1.5, m, l, 1\r\n"
                            "#REPORTCODE= GEF-DISS-Report, 1, 0, 0\r\n#TESTID= x7\r\n"
                            "#EOH=\r\n10 0.5 3\r\n");
    TCpt sounding(world.Context);
    TPPDTest test;
    TPPDStatusTexts status;
    TGefPpdReadResult result;
    ASSERT_TRUE(
        ReadGEFFileAndMakeAPPD(test, sounding, world.Dir.Path() / "lone.gef", &status, &result));
    // The PARENT reference resolves to no file beside lone.gef.
    EXPECT_TRUE(result.ParentFile.empty());
    // Without a parent the depth text carries only the PARENT value, with no file name.
    EXPECT_EQ(status.Depth, "Depth: 1.50");
    // TESTID x7 yields Number 0.
    EXPECT_EQ(test.Number, 0);
    ASSERT_EQ(test.PPDVarsList().size(), 1u);
    // Columns are taken by quantity and not by position, so 0.5 is the pore pressure (quantity 6)
    // and 3 is qc (quantity 2).
    EXPECT_EQ(test.PPDVarsList()[0].Value, 0.5);
    EXPECT_EQ(test.PPDVarsList()[0].QcValue, 3.0);
}

} // namespace
} // namespace terravox::test
