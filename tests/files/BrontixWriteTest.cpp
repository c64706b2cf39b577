/*
 * Tests the Brontix writers. TBrxWorld records a whole sounding through TBrxFiles: header,
 * records, two dissipation tests and the end of the test. The raw and processed files it writes
 * must match golden fixtures byte for byte. Other tests check file names, cone type codes, header
 * lines made safe from operator text, where dissipation tests fall among processed records, an end
 * step that is retried, and a damaged length.
 */
#include "TvoTestSupport.h"

#include "base/NumberText.h"
#include "files/BrontixWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox::test {
namespace {

using enum TTVXConeSignals;

// Raw records in the pipe-separated form AddLine takes; the golden recording repeats them in a
// fixed order.
const char* const Line1 = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|";
const char* const Line2 = "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|";
const char* const Line3 = "800000|60000|-1000|0|0|0|0|0|0|0|36|50|";

// Header fields as an operator fills them, including a ground level near zero and a water level
// with a comma decimal.
void FillTestInformation(TCpt& s) {
    s.Jobnumber = "P-2026-17";
    s.ClientName = "Port authority";
    s.ProjectName = "Harbour quay";
    s.SoundingNr = "CPT01";
    s.StartDate = EncodeDate(2026, 12, 13);
    s.StartTime = EncodeTime(9, 5, 7, 0);
    s.CPTOperator = "J. Doe";
    s.GroundLevel = -0.004f;
    s.PreDrill_m = 0.5f;
    s.WaterLevel = "1,5";
    s.StopCriteria = 6;
    s.Application_class = TApplicationclass::Application_class_2;
}

// A raw file as a test writes it, two dissipation tests in it, the second
// at the end depth; then the end of the test with the processed file.
class TBrxWorld : public TTvoWorld {
public:
    // Brx is built on the world's Settings and hooked in as the sounding's foreign file output,
    // with BRONTIX in the output set; the interval of 2 is part of the golden output.
    TBrxWorld() : Brx(Settings) {
        FillTestInformation(Sounding);
        Settings.BrontixDataInterval = 2;
        Sounding.OutputFileTypeSet.Include(TCPTFileType::BRONTIX);
        Sounding.Outputs.ForeignFile = &Brx;
    }

    // Both names are the sounding's base name with _RAW.BRX or _MOD.BRX, per GetBrontixFileName.
    std::filesystem::path Raw() const { return Dir.Path() / "T01_RAW.BRX"; }
    std::filesystem::path Mod() const { return Dir.Path() / "T01_MOD.BRX"; }

    // Writes an info line, one data line per sample and an end line. u starts at 0.150 and drops
    // 0.0125 per sample, and qc is always 4.5, so each sample's line is predictable.
    void Dissipation(float depth_cm, std::vector<std::uint32_t> ticks) {
        TPPDTest& test = StartDissipation(depth_cm);
        WriteBrontixPPDInfo(test, Sounding.FileName);
        double u = 0.150;
        for (const std::uint32_t tick : ticks) {
            AddDissipationSample(test, u, 4.5, tick);
            WriteBrontixPPDdataLine(test, Sounding.FileName);
            u -= 0.0125;
        }
        WriteBrontixPPDEnd(test, Sounding.FileName);
    }

    // Zero values are set before the header and before the end, so the start and end zero-offset
    // sections hold known values, 0.25 and 0.5.
    void RecordGolden() {
        for (const auto& signal : Sounding.SignalList())
            signal->ZeroValue1Start_mv = 0.25f;
        Brx.WriteTestInformation(Sounding);
        AddLine(Line1, true);
        for (const char* line : {Line2, Line3, Line1, Line2})
            AddLine(line);
        Dissipation(4.0f, {5000, 6000, 7499});
        AddLine(Line3);
        AddLine(Line1);
        Dissipation(6.0f, {5000, 6000, 8000});
        for (const auto& signal : Sounding.SignalList())
            signal->ZeroValue1End_mv = 0.5f;
        Brx.WriteEndOfTest(Sounding);
    }

    TBrxFiles Brx;
};

// The whole text is compared. On a mismatch the written file is copied to the temp folder under
// the golden name, for inspection.
void ExpectGolden(const std::filesystem::path& actual, const std::string& name) {
    const std::string expected = FileText(Fixtures + "/files/" + name);
    if (FileText(actual) != expected) {
        const auto kept = std::filesystem::temp_directory_path() / ("terravox-actual-" + name);
        std::filesystem::copy_file(actual, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << name << " differs; the file written is kept as " << kept;
    }
}

TEST(BrontixWrite, RawAndProcessedFilesMatchTheGoldenFiles) {
    TBrxWorld w;
    w.RecordGolden();
    ExpectGolden(w.Raw(), "golden_RAW.BRX");
    ExpectGolden(w.Mod(), "golden_MOD.BRX");
}

TEST(BrontixWrite, FileNames) {
    struct TCase {
        const char* Name;
        TBrontixFileKind Kind;
        const char* Expected;
    };
    using enum TBrontixFileKind;
    // Only a trailing extension is replaced; a "_raw" or "_RAW" or "_MOD" suffix before .BRX is
    // dropped before the kind's suffix is added.
    const TCase cases[] = {
        {"/p/A_7.GEF", ft_RAW, "/p/A_7_RAW.BRX"},
        {"/p/A_7.GEF", ft_MOD, "/p/A_7_MOD.BRX"},
        // Only the extension at the end: the folder's ".GEF" stays.
        {"/p/old.GEF/A.GEF", ft_RAW, "/p/old.GEF/A_RAW.BRX"},
        {"/p.d/A", ft_MOD, "/p.d/A_MOD.BRX"},
        {"C:\\p.x\\A", ft_RAW, "C:\\p.x\\A_RAW.BRX"},
        // An opened raw file keeps its name, and its processed twin is not it.
        {"/p/A_raw.brx", ft_RAW, "/p/A_RAW.BRX"},
        {"/p/A_RAW.BRX", ft_MOD, "/p/A_MOD.BRX"},
        {"/p/A_MOD.BRX", ft_RAW, "/p/A_RAW.BRX"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GetBrontixFileName(c.Name, c.Kind), c.Expected) << c.Name;
}

TEST(BrontixWrite, ConeTypeCodes) {
    struct TCase {
        TConeType Type;
        double Area;
        const char* Serial;
        TTVXConeSignals Set;
        bool WithU;
        const char* Expected;
    };
    using enum TConeType;
    // The prefix letter follows the cone type and serial: serial 61000 gives P where 12345 gives
    // S. Without u the final P of the signal set is dropped, and an area of 5 gives an empty code.
    const TCase cases[] = {
        {ctSubtraction, 10, "12345", CFIIP, true, "S10-CFIIP-10"},
        {ctSubtraction, 10, "61000", CFIIP, true, "P10-CFIIP-10"},
        {ctSubtraction, 10, "61000", CFIIP, false, "P10-CFII-10"},
        {ctSubtraction, 15, "abc", CFIPT, true, "S15-CFIP-15"},
        {ctCompression, 15, "1", CFP, true, "C15-CFP-15"},
        {ctCompression, 10, "1", CFP, true, "CFP20-10"},
        {ctCompression, 10, "1", CFP, false, "CF20-10"},
        {ctCompression, 10, "1", CF, true, "CF"},
        {ctCompression, 10, "1", CFIIT, true, "CFI20-10"},
        {ctCompression, 10, "1", CFIPS, true, "CFIP20-10"},
        {ctCompression, 10, "1", CFIPS, false, "CFI20-10"},
        {ctCompression, 10, "1", CT_C, true, "M-10"},
        {ctCompression, 10, "1", CP, false, "C"},
        {ctCompression, 5, "1", CFP, true, ""},
        {ctMechanical, 10, "1", C, true, "M10-C-10"},
        {ctDiscDouble, 10, "1", CT_D, true, "CT"},
        // A module without a subtraction cone's set has neither letter nor area.
        {ct_EC_Module, 10, "1", CFIPF, false, "CFIF"},
    };
    for (const TCase& c : cases) {
        const TBrontixConeParts parts{c.Type, c.Area, c.Serial, c.Set, c.Set, c.WithU};
        EXPECT_EQ(BrontixConeTypeCode(parts), c.Expected) << BrontixConeText(parts);
    }
    TBrontixConeParts module{ct_Magneto_module, 10, "70000", CFIIP_MAG, CFIIP_MAG, true};
    // The magneto module's text has letter, area and signal set but no trailing area.
    EXPECT_EQ(BrontixConeText(module), "P10-CFIIP");
}

// A file that cannot be read gives no lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    return ReadTextLines(file).value_or(std::vector<std::string>{});
}

long CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// Operators' texts cannot move the counted lines or open a section; a
// water level that is no number writes no level; a serial is padded.
TEST(BrontixWrite, HeaderFieldsStayOnTheirLines) {
    TBrxWorld w;
    w.Sounding.ProjectName = "Quay\r\n[DATA]\n*D:9.99#1:1!";
    w.Sounding.WaterLevel = "dry";
    w.Sounding.ConeInformation().ConeSerialnr = "123";
    const std::vector<std::string> lines = BrontixCptInfoLines(w.Sounding, w.Settings);
    ASSERT_GE(lines.size(), 36U);
    EXPECT_EQ(lines[4], "job description=Quay  [DATA] *D:9.99#1:1!");
    EXPECT_EQ(lines[11], "cone serie #=000123");
    // The operator's "[DATA]" is not written as a line of its own; the only "[DATA]" line is the
    // last one, which opens the records.
    EXPECT_EQ(CountOf(lines, "[DATA]"), 1);
    EXPECT_EQ(lines.back(), "[DATA]");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("GROUNDWATER"); }),
              0);
    // A serial of seven digits is written as it is, not padded or cut.
    w.Sounding.ConeInformation().ConeSerialnr = "1234567";
    EXPECT_EQ(BrontixCptInfoLines(w.Sounding, w.Settings)[11], "cone serie #=1234567");
}

// The processed file writes every dissipation test: two at one depth, one
// below the last sample, and the walk reaches the deepest sample.
TEST(BrontixWrite, ProcessedFileKeepsEveryDissipationTest) {
    TBrxWorld w;
    // With an interval of 1 every centimetre has a record, which sets the expected list of *D
    // lines.
    w.Settings.BrontixDataInterval = 1;
    w.AddLine(Line1, true);
    for (int i = 0; i < 5; ++i)
        w.AddLine(Line2);
    w.Dissipation(3.0f, {5000, 6000});
    w.Dissipation(3.0f, {5000, 7000});
    w.Dissipation(900.0f, {5000, 9000});
    const std::vector<std::string> lines = BrontixFileLines(w.Sounding, w.Settings);
    std::vector<std::string> marks;
    for (const std::string& line : lines)
        if (line.starts_with("[DISSIPATION TEST=") || line.starts_with("*D:"))
            marks.push_back(line.substr(0, line.find('#')));
    // Both 3 cm tests come before the 3 cm record, in the order they were made. The 900 cm test,
    // deeper than every sample, comes after the last record.
    const std::vector<std::string> expected = {"*D:0.01",
                                               "*D:0.02",
                                               "[DISSIPATION TEST=1 DEPTH=0.03]",
                                               "[DISSIPATION TEST=2 DEPTH=0.03]",
                                               "*D:0.03",
                                               "*D:0.04",
                                               "*D:0.05",
                                               "[DISSIPATION TEST=3 DEPTH=9.00]"};
    EXPECT_EQ(marks, expected);
    // Test 2's second tick, 7000 against a start of 5000, gives 2.0 s. Its u of 0.150 - 0.0125 =
    // 0.1375 is written under tag #4 as 137.5.
    EXPECT_EQ(CountOf(lines, "*A:2.0#4:137.5#1:4.50!"), 1) << "test 2's second sample";
}

// A failing processed file makes the step try again: the raw file's end goes
// in once all the same.
TEST(BrontixWrite, RetriedEndWritesTheRawEndOnce) {
    TBrxWorld w;
    w.Brx.WriteTestInformation(w.Sounding);
    w.AddLine(Line1, true);
    w.AddLine(Line2);
    w.AddLine(Line3);
    // A directory where the processed file should go makes writing it fail with TFileError.
    std::filesystem::create_directory(w.Mod());
    EXPECT_THROW(w.Brx.WriteEndOfTest(w.Sounding), TFileError);
    std::filesystem::remove(w.Mod());
    // The retry runs after the blocking directory is removed; the raw file's zero offsets and
    // [END] must not be written twice.
    w.Brx.WriteEndOfTest(w.Sounding);
    const std::vector<std::string> raw = Lines(w.Raw());
    EXPECT_EQ(CountOf(raw, "[ZERO OFFSETS AFTER TESTING]"), 1);
    EXPECT_EQ(CountOf(raw, "[END]"), 1);
    EXPECT_EQ(raw.back(), "[END]");
    EXPECT_EQ(CountOf(Lines(w.Mod()), "[END]"), 1);
}

// A damaged length far below the rest (read from a file) is passed over in
// one step, not walked centimetre by centimetre.
TEST(BrontixWrite, ADamagedLengthDoesNotRunAway) {
    TBrxWorld w;
    w.AddLine(Line1, true);
    w.AddLine(Line2);
    w.AddLine(Line3);
    // Adds one qc sample with a damaged length.
    w.Sounding.getSignal(TSignalIdent::qc)->AddKnownValue(7.0, 1e12);
    const std::vector<std::string> lines = BrontixFileLines(w.Sounding, w.Settings);
    std::vector<std::string> records;
    for (const std::string& line : lines)
        if (line.starts_with("*D:"))
            records.push_back(line.substr(0, line.find('#')));
    // Only two records are written, the first at 0.02, so the damaged length adds none.
    EXPECT_EQ(records.size(), 2U);
    EXPECT_EQ(records.front(), "*D:0.02");
}

} // namespace
} // namespace terravox::test
