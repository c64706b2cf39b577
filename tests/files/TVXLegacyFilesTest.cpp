/*
 * Tests the writer of the legacy sounding files: a zero file (.000) with the header, zero values
 * and end data, and a data file (.100) with one line per digitiser sample. TLegacyWorld wires a
 * fixed clock, test diagnostics, a fixed machine id and a medium that can be made to fail into the
 * process context, reads a cone calibration and routes the sounding's legacy output to its
 * TTvxLegacyFiles. RecordGoldenSounding then drives start, zero lines, samples, dissipation tests
 * and end in that order. The outputs are compared with fixture files, read back through ImportTVX
 * and checked after failed writes, and the remaining tests cover the number, mask and line
 * formatting helpers.
 */
#include "FixedMachineId.h"
#include "TvoTestSupport.h"

#include "files/TVXLegacyFiles.h"
#include "files/TVXimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;

const char* const Lines[] = {"1000000|150000|50000|1500|-2500|0|0|0|0|0|34|56|",
                             "1210000|-30000|-20000|1501|-2499|0|0|0|0|0|35|7|",
                             "800000|60000|-1000|1502|-2498|0|0|0|0|0|36|50|"};

// A sounding recorded into the legacy files, as the procedure drives them.
class TLegacyWorld {
public:
    // Members are initialised in declaration order, so Context, Settings and Medium exist before
    // Sounding and Files take them here; moving those fields below Sounding or Files would hand
    // over unbuilt objects.
    explicit TLegacyWorld(const std::string& coneFile, bool resultantInclination = false)
        : Sounding(Context), Files(Context, Settings, &Medium) {
        Context.SetClock(&Clock);
        Context.SetDiagnostics(&Diagnostics);
        Context.SetMachineId(&MachineId);
        Settings.CertificatePassPhrase = FixturePassPhrase;
        // The cone file decides the sounding's signals; a failed read marks the test failed but
        // the constructor still finishes.
        EXPECT_TRUE(ReadCalibrationInfo(Context, Settings, Device, &Sounding, coneFile, {}))
            << coneFile;
        Context.CurrentSoundingSignals = &Sounding.SignalList();
        Sounding.FileName = (Dir.Path() / "T01.GEF").string();
        Sounding.OutputFileTypeSet = TCPTFileTypeSet{TCPTFileType::TVX};
        // Files is owned by the world and the sounding only points at it, so the world must
        // outlive every write through the sounding.
        Sounding.Outputs.LegacyDataFile = &Files;
        Sounding.AppOptions.ResultantIncStore = resultantInclination;
    }

    fs::path ZeroFile() const { return Dir.Path() / "T01.000"; }
    fs::path DataFile() const { return Dir.Path() / "T01.100"; }

    void AddLine(const std::string& line, bool first = false) {
        Sounding.AddDigitiserLine(line, line, true, false, first, 12);
    }

    void AddDissipationTest(const std::string& name, float depth_cm, TDateTime start) {
        auto test = std::make_unique<TPPDTest>();
        test->PPDFileName = name;
        test->Depth = depth_cm;
        test->StartTime = start;
        Sounding.PPDList().push_back(std::move(test));
    }

    TTempDir Dir;
    TFixedClock Clock;
    testing::TTestDiagnostics Diagnostics;
    testing::TFailingMedium Medium;
    TFixedMachineId MachineId;
    TProcessContext Context;
    TAppSettings Settings;
    std::unique_ptr<TCalDevice> Device;
    TCpt Sounding;
    TTvxLegacyFiles Files;
};

void FillTestInformation(TCpt& s) {
    s.ProjectName = "Harbour quay";
    s.ClientName = "Port authority";
    s.Jobnumber = "P-2026-17";
    s.CPTOperator = "J. Doe";
    s.SoundingNr = "  CPT01 ";
    // A line break in a one-line field must not shift the counted lines.
    s.Location = "Quay 3\r\n[DATA]";
    s.StartDate = EncodeDate(2026, 12, 13);
    s.StartTime = EncodeTime(9, 5, 7, 0);
    s.EndDepthTimeData = EncodeTime(9, 45, 0, 0);
    s.EndOfTestTime = EncodeTime(10, 2, 3, 0);
    s.PreDrill_m = 0.03f;
    s.GroundLevel = -1.255f;
    s.Sounding_operator_comments = "Stiff layer at 2 m\r\nsecond line";
    s.CPTNumberClient = "C-12";
    s.PenetrationLength = 0.0;
}

// The whole life of the two files: the start with the predrilling lines,
// three samples, a dissipation test, the end.
void RecordGoldenSounding(TLegacyWorld& w) {
    FillTestInformation(w.Sounding);
    int channel = 0;
    for (const auto& signal : w.Sounding.SignalList()) {
        // Each channel gets its own zero values, 0.25 and -0.55 for the first and 1.25 and -1.55
        // for the second, so a mixed-up channel shows in the files.
        signal->ZeroValue1Start_mv = 0.25f + static_cast<float>(channel);
        signal->ZeroValue1End_mv = -0.55f - static_cast<float>(channel);
        ++channel;
    }
    // The start part comes before the zero lines and samples, and the end part after the
    // dissipation tests, the order in which the files are written.
    w.Files.WriteTVXZeroFileStart(w.Sounding);
    w.Sounding.AddZeroLines(static_cast<double>(w.Sounding.PreDrill_m));
    for (const char* line : Lines)
        w.AddLine(line);
    w.AddDissipationTest("T01.D01", 2.5f, EncodeTime(9, 30, 1, 0));
    w.AddDissipationTest("T01.D02", 3.5f, EncodeTime(9, 40, 2, 0));
    // The length is set only before the end, so the end part records this final length rather than
    // the zero FillTestInformation gave it.
    w.Sounding.PenetrationLength = 23.46;
    w.Files.WriteTVXZeroFileEnd(w.Sounding);
}

// The test's folder is written as "<dir>".
void ExpectGolden(const fs::path& actual, const fs::path& dir, const std::string& golden) {
    const std::string expected = FileText(Fixtures + "/files/legacy/" + golden);
    std::string text = FileText(actual);
    // Every occurrence of the temporary folder, which differs on each run, is replaced; the search
    // starts again from the beginning after each replacement.
    for (std::size_t at = text.find(dir.string()); at != std::string::npos;
         at = text.find(dir.string()))
        text.replace(at, dir.string().size(), "<dir>");
    if (text != expected) {
        // On a mismatch the actual text is kept in the system temporary folder, so it can be
        // compared with the fixture or copied over it.
        const auto kept = fs::temp_directory_path() / ("terravox-golden-" + golden);
        WriteTextLines(kept, SplitLines(text));
        ADD_FAILURE() << golden << " differs from the golden file; written as " << kept;
    }
}

TEST(TvxLegacyFiles, WriteTheGoldenFiles) {
    struct TCase {
        const char* Cone;
        // The two-axis cone is given its code: the fixture's third
        // inclination channel matches no calibration rule.
        std::optional<TTVXConeSignals> Code;
        bool Resultant;
        const char* Golden;
    };
    // The first cone takes its code from its calibration; the two-axis cone is checked once
    // without and once with the resultant inclination stored.
    const TCase cases[] = {
        {"/cli/cone_cfp.cal", std::nullopt, false, "cfp"},
        {"/calibration/cone_current.cal", TTVXConeSignals::CFIIP, false, "incl"},
        {"/calibration/cone_current.cal", TTVXConeSignals::CFIIP, true, "incl833"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Golden);
        TLegacyWorld w(Fixtures + c.Cone, c.Resultant);
        if (c.Code)
            w.Sounding.ConeInformation().SetConeSignals(*c.Code);
        // The total is read again from the cone's file at the end.
        const fs::path cone = w.Dir.Path() / "cone.cal";
        fs::copy_file(Fixtures + c.Cone, cone);
        w.Sounding.ConeInformation().ConeFile = cone.string();
        RecordGoldenSounding(w);
        ExpectGolden(w.ZeroFile(), w.Dir.Path(), std::string(c.Golden) + ".000");
        ExpectGolden(w.DataFile(), w.Dir.Path(), std::string(c.Golden) + ".100");
    }
}

// What the writer wrote reads back within the precision of the files: the
// scale factor's seven digits and whole counts.
TEST(TvxLegacyFiles, RoundTripKeepsTheValues) {
    TLegacyWorld w(Fixtures + "/cli/cone_cfp.cal");
    RecordGoldenSounding(w);
    TCpt read(w.Context);
    // ImportTVX is given the data file; the values written and read are then compared sample by
    // sample for three signals.
    ASSERT_TRUE(ImportTVX(read, w.DataFile(), w.Settings));
    for (const TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2}) {
        SCOPED_TRACE(static_cast<int>(ident));
        const TSignal* written = w.Sounding.getSignal(ident);
        const TSignal* back = read.getSignal(ident);
        ASSERT_TRUE(written != nullptr && back != nullptr);
        ASSERT_EQ(back->ValueList().size(), written->ValueList().size());
        for (std::size_t i = 0; i < written->ValueList().size(); ++i) {
            const double a = written->ValueList()[i].Value;
            // The tolerance is relative, one in a million, with a floor of 1e-6 for values below
            // 1.
            EXPECT_NEAR(back->ValueList()[i].Value, a, 1e-6 * std::max(1.0, std::abs(a))) << i;
        }
    }
}

TEST(TvxLegacyFiles, ExponentForm) {
    // A sign or space, one digit, six decimals and a signed four-digit exponent; 9.99999996 rounds
    // to 10.000000, so the mantissa becomes 1.000000 and the exponent +0001.
    const std::pair<double, const char*> cases[] = {{0.025, " 2.500000E-0002"},
                                                    {1.0, " 1.000000E+0000"},
                                                    {-0.5, "-5.000000E-0001"},
                                                    {0.0, " 0.000000E+0000"},
                                                    {9.99999996, " 1.000000E+0001"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TVXExponentText(value), text) << value;
}

TEST(TvxLegacyFiles, ChannelMasks) {
    using enum TTVXConeSignals;
    // Eight positions with X where the channel is present; CFP and NoSignals get the same mask as
    // CFIIPT.
    const std::pair<TTVXConeSignals, const char*> cases[] = {
        {CI, "X - - X - - - -"},       {CII, "X - - X - - - -"},       {CFI, "X X - X - - - -"},
        {CFIP, "X X X X - - - -"},     {CFIPT, "X X X X - X - -"},     {CFIIP, "X X X X X - - -"},
        {CFII, "X X - X X - - -"},     {CFIIT, "X X - X X X - -"},     {CFIIPT, "X X X X X X - -"},
        {CFII_MAG, "X X - X X X X X"}, {CFIIP_MAG, "X X X X X X X X"}, {II_MAG, "- - - X X X X X"},
        {CFP, "X X X X X X - -"},      {NoSignals, "X X X X X X - -"}};
    for (const auto& [code, mask] : cases)
        EXPECT_EQ(TVXChannelMask(code), mask) << static_cast<int>(code);
}

TEST(TvxLegacyFiles, DataLineRoundsHalfToEven) {
    TTVXDataLine line;
    line.ch = {2.5, 3.5, -2.5, 0.49, -0.51, 1e6, 0, 7};
    line.P = line.I = 12;
    line.S = 34;
    line.H = 5;
    // Channels round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and -0.51 gives -1; P,
    // I, S and H follow in that order.
    EXPECT_EQ(WriteTVXOneFileLine(line), "2|4|-2|0|-1|1000000|0|7|12|12|34|5|");
}

// The end step is tried again after a failure: the file is written whole
// each time, never with a second end part.
TEST(TvxLegacyFiles, EndWrittenAgainReplacesTheFile) {
    TLegacyWorld w(Fixtures + "/cli/cone_cfp.cal");
    RecordGoldenSounding(w);
    const std::string once = FileText(w.ZeroFile());
    // A second end with nothing changed gives the same text, and so does an end written after the
    // file was removed.
    w.Files.WriteTVXZeroFileEnd(w.Sounding);
    EXPECT_EQ(FileText(w.ZeroFile()), once);
    fs::remove(w.ZeroFile());
    w.Files.WriteTVXZeroFileEnd(w.Sounding);
    EXPECT_EQ(FileText(w.ZeroFile()), once);
    w.Medium.Full = true;
    // With the medium full the end throws TFileError and the earlier file stays as it was.
    EXPECT_THROW(w.Files.WriteTVXZeroFileEnd(w.Sounding), TFileError);
    EXPECT_EQ(FileText(w.ZeroFile()), once);
}

// A full disk mid-line leaves no half line for the next one to glue onto.
TEST(TvxLegacyFiles, FailedDataLineLeavesNoTornLine) {
    TLegacyWorld w(Fixtures + "/cli/cone_cfp.cal");
    w.Files.WriteTVXZeroFileStart(w.Sounding);
    w.AddLine(Lines[0]);
    const std::string before = FileText(w.DataFile());
    w.Medium.Full = true;
    // With the medium full and some room left, the second line's write throws and the file keeps
    // only the first line.
    w.Medium.Room = 5;
    EXPECT_THROW(w.AddLine(Lines[1]), TFileError);
    EXPECT_EQ(FileText(w.DataFile()), before);
    w.Medium.Full = false;
    w.AddLine(Lines[2]);
    const std::vector<std::string> lines = SplitLines(FileText(w.DataFile()));
    // After the medium is freed the third line follows the first directly: two lines, the second
    // being the third sample.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 7), "800000|");
}

} // namespace
} // namespace terravox::test
