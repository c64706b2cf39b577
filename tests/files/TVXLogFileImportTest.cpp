/*
 * Tests the reader of the sounding log file (.TVO), a sectioned text with General, Instrument,
 * ChannelList, Signal, Data and PPDT sections whose Data records C1, C2 and so on hold a length,
 * values and the raw digitiser line separated by ';'. Soundings are written through TTvoWorld's
 * writer and read back, the fixture golden.TVO is edited to damage it, and the helpers that find a
 * column in the Format line and parse one record field are called directly. Listing and importing
 * dissipation tests and reading zero values into the signals are covered too.
 */
#include "TvoTestSupport.h"

#include "base/IniFile.h"
#include "files/TVXLogFile_Import.h"
#include "files/ZeroValuesFileReader.h"
#include "model/EnumNames.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace terravox::test {
namespace {

using I = TSignalIdent;

const std::string Golden = Fixtures + "/files/golden.TVO";

// A missing signal fails the test but returns a static empty list, so callers can still take sizes
// and loop without a null check.
const std::vector<TSignalValue>& Values(const TCpt& s, TSignalIdent ident) {
    const TSignal* signal = s.getSignal(ident);
    EXPECT_NE(signal, nullptr) << EnumName(ident);
    static const std::vector<TSignalValue> none;
    return signal != nullptr ? signal->ValueList() : none;
}

// The signal's samples as a file holds them: 4 decimals.
void ExpectSameSamples(const TCpt& written, const TCpt& read, TSignalIdent ident) {
    const auto& expected = Values(written, ident);
    const auto& actual = Values(read, ident);
    ASSERT_EQ(actual.size(), expected.size()) << EnumName(ident);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // 0.00005 is half the last of four decimals; the length is written with three, so its
        // tolerance is 0.0005.
        EXPECT_NEAR(actual[i].Value, expected[i].Value, 0.00005) << EnumName(ident) << " " << i;
        EXPECT_NEAR(actual[i].Length, expected[i].Length, 0.0005) << EnumName(ident) << " " << i;
    }
}

TEST(TvoReader, ReadsBackTheSoundingItWrote) {
    TTvoWorld w;
    w.Sounding.SoundingNr = "CPT07";
    w.Sounding.Location = "Dyke km 3";
    w.Sounding.StartDate = EncodeDate(2026, 5, 4);
    w.Sounding.StartTime = EncodeTime(8, 30, 15, 0);
    w.Sounding.GroundLevel = -1.25f;
    w.Sounding.CapacityTest = 120;
    w.Sounding.Application_class = TApplicationclass::Application_class_4;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    for (const char* line :
         {"1000000|150000|50000|0|0|0|0|0|0|0|34|56|", "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|",
          "0|60000|-1000|0|0|0|0|0|0|0|36|50|"}) {
        // Only the first line, the one starting with 10, is marked as the first sample.
        w.AddLine(line, line[0] == '1' && line[1] == '0');
    }

    TCpt back(w.Context);
    TTvoReadResult result;
    // The result reports the signals the reader built itself, such as Rf, and whether pore
    // pressure was found.
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings, &result));
    EXPECT_EQ(back.SoundingNr, "CPT07");
    EXPECT_EQ(back.Location, "Dyke km 3");
    EXPECT_DOUBLE_EQ(back.StartDate, EncodeDate(2026, 5, 4));
    EXPECT_DOUBLE_EQ(back.StartTime, EncodeTime(8, 30, 15, 0));
    EXPECT_FLOAT_EQ(back.GroundLevel, -1.25f);
    EXPECT_EQ(back.CapacityTest, 120);
    EXPECT_EQ(back.Application_class, TApplicationclass::Application_class_4);
    EXPECT_EQ(back.ConeInformation().ConeSerialnr, "4711");
    EXPECT_EQ(back.ConeInformation().ConeSignals(), TTVXConeSignals::CFP);

    EXPECT_TRUE(result.PorePressure);
    for (const I ident : {I::qc, I::fs, I::u2}) {
        ExpectSameSamples(w.Sounding, back, ident);
    }
    // Rf is not stored: computed from the records, 0 where qc or fs is not positive.
    ASSERT_NE(result.FrictionRatio, nullptr);
    EXPECT_EQ(result.FrictionRatio, back.getSignal(I::Rf));
    const auto& rf = Values(back, I::Rf);
    ASSERT_EQ(rf.size(), 3U);
    // With fs 0.1 and qc 50 in the first record, Rf is 0.1 / 50 * 100 = 0.2.
    EXPECT_NEAR(rf[0].Value, 0.1 / 50.0 * 100.0, 1e-9);
    EXPECT_EQ(rf[1].Value, 0.0);
    EXPECT_EQ(rf[2].Value, 0.0);
}

// A cone with X and Y inclination but no measured resultant, so the reader
// computes one.
std::filesystem::path InclinometerConeFile(const TTempDir& dir) {
    std::string cone = FileText(Fixtures + "/calibration/cone_current.cal");
    // Only the first Count=6 is lowered to 5; if the text were missing, find would give npos and
    // replace would throw std::out_of_range.
    cone.replace(cone.find("Count=6"), 7, "Count=5");
    const auto coneFile = dir.Path() / "cone_xy.cal";
    WriteBytes(coneFile, cone);
    return coneFile;
}

void RecordInclinometerSounding(TTvoWorld& w) {
    // The cone file must give the sounding its inclinometer; ASSERT_TRUE only returns from this
    // function, so the caller still runs on.
    ASSERT_TRUE(w.Sounding.Inlinometer);
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    w.AddLine("1000000|150000|50000|1200|-900|0|0|0|0|0|34|56|", true);
    w.AddLine("1210000|-30000|-20000|-300|2500|0|0|0|0|0|35|7|");
    w.AddLine("900000|40000|30000|2000|1000|0|0|0|0|0|36|8|");
}

// A cone with two inclinations stores the depth after the length in every
// record; the Format line has no column for it.
TEST(TvoReader, ReadsAnInclinometerSoundingAtTheRightColumns) {
    TTempDir dir;
    TTvoWorld w(InclinometerConeFile(dir).string());
    RecordInclinometerSounding(w);

    TCpt back(w.Context);
    TTvoReadResult result;
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings, &result));
    for (const I ident : {I::qc, I::fs, I::u2, I::i_x, I::i_y}) {
        ExpectSameSamples(w.Sounding, back, ident);
    }
    ASSERT_NE(result.ResultantInclination, nullptr);
    const auto& ix = Values(w.Sounding, I::i_x);
    const auto& iy = Values(w.Sounding, I::i_y);
    const auto& ires = Values(back, I::i_res);
    ASSERT_EQ(ires.size(), 3U);
    for (std::size_t i = 0; i < ires.size(); ++i) {
        // The resultant is the hypotenuse of the written x and y values, to four decimals.
        EXPECT_NEAR(ires[i].Value, std::hypot(ix[i].Value, iy[i].Value), 0.0001) << i;
    }
    ASSERT_NE(result.FrictionRatio, nullptr);
    const auto& qc = Values(w.Sounding, I::qc);
    const auto& fs = Values(w.Sounding, I::fs);
    EXPECT_NEAR(Values(back, I::Rf)[0].Value, fs[0].Value / qc[0].Value * 100.0, 0.001);
}

std::string GoldenWith(std::string_view from, std::string_view to) {
    std::string text = FileText(Golden);
    const std::size_t at = text.find(from);
    // Only the first occurrence is replaced; a missing text fails the test and the fixture text is
    // returned unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::size_t QcSamples(const std::string& fileText, bool* ok = nullptr) {
    TTempDir dir;
    WriteBytes(dir.Path() / "x.TVO", fileText);
    TProcessContext context;
    TCpt back(context);
    // A fresh folder, context and default settings per call; the count is 0 when no qc signal was
    // made, and ok reports the read itself.
    const bool read = ReadCPT_TALVO_LOGFile(back, dir.Path() / "x.TVO", TAppSettings{});
    if (ok != nullptr) {
        *ok = read;
    }
    const TSignal* qc = back.getSignal(I::qc);
    return qc != nullptr ? qc->ValueList().size() : 0;
}

// A file cut short by a crash keeps every record it holds.
TEST(TvoReader, RecordsPastOrWithoutSamplesAreRead) {
    // The fixture holds four records, and without the Samples line all four are still read.
    EXPECT_EQ(QcSamples(GoldenWith("Samples=4\r\n", "")), 4U);
    // A Samples=2 count does not cut the four records; below, a fourth record cut inside its qc
    // value leaves three, and renaming C2 to X2 drops only that record.
    EXPECT_EQ(QcSamples(GoldenWith("Samples=4", "Samples=2")), 4U);
    // Past "Samples" a record that lost its end is left out.
    EXPECT_EQ(QcSamples(GoldenWith("C4=CPT data;0.030;50.0000; 0.1000; 0.5000; 34.5600; "
                                   "1000000|150000|50000|0|0|0|0|0|0|0|34|56|\r\nSamples=4\r\n",
                                   "C4=CPT data;0.030;50.00")),
              3U);
    // A gap is no sample; it does not stop the read.
    EXPECT_EQ(QcSamples(GoldenWith("C2=", "X2=")), 3U);
}

// A record torn inside its last value has as many fields as the Format line
// names; with the depth field of an inclinometer record it is still short.
TEST(TvoReader, ATornInclinometerRecordIsLeftOut) {
    TTempDir dir;
    TTvoWorld w(InclinometerConeFile(dir).string());
    RecordInclinometerSounding(w);
    std::string text = FileText(w.File());
    const std::size_t last = text.rfind("\r\nC3=");
    ASSERT_NE(last, std::string::npos);
    const std::size_t raw = text.find("; 900000|", last);
    ASSERT_NE(raw, std::string::npos);
    // raw is where the last record's raw digitiser field begins; raw - 2 cuts two characters
    // further back, inside the value before it.
    for (const std::size_t cut : {raw, raw - 2}) {
        // Cut inside the last value: with the "Samples" line gone, and with
        // an older "Samples" left in front of it.
        for (const bool keepOldSamples : {false, true}) {
            std::string torn = text.substr(0, cut);
            if (keepOldSamples) {
                // last + 2 is just past the line break, so the older count stands right before the
                // last record.
                torn.insert(last + 2, "Samples=2\r\n");
            }
            WriteBytes(w.File(), torn);
            TCpt back(w.Context);
            ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings));
            const auto& written = Values(w.Sounding, I::qc);
            const auto& qc = Values(back, I::qc);
            // Either way the torn third record is left out and the two before it are read.
            ASSERT_EQ(qc.size(), 2U) << cut << " " << keepOldSamples;
            EXPECT_NEAR(qc[1].Value, written[1].Value, 0.00005);
        }
    }
}

TEST(TvoReader, HeaderValuesThatDoNotReadKeepTheirDefaults) {
    TTempDir dir;
    const auto file = dir.Path() / "x.TVO";
    WriteBytes(file, GoldenWith("Ground_level=0.00", "Ground_level=ground")
                         .replace(FileText(Golden).find("Application class=2"), 19,
                                  "Application class=1 plus"));
    TProcessContext context;
    TCpt back(context);
    back.GroundLevel = 3.0f;
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, file, TAppSettings{}));
    // A ground level that does not read as a number gives 0, not the 3.0 set before the read.
    EXPECT_EQ(back.GroundLevel, 0.0f);
    // An application class that does not read ends as class 3.
    EXPECT_EQ(back.Application_class, TApplicationclass::Application_class_3);
    // The rest of the header still reads.
    EXPECT_EQ(back.SoundingNr, "CPT01");
}

TEST(TvoReader, FilesThatAreNoSoundingGiveFalse) {
    // Refused: an empty file, binary bytes, and a General section without Software_version.
    const std::string cases[] = {
        "",
        "\x00\xff\x01[",
        "[General]\r\nCPT_Unit_name=x\r\n",
        // A sounding file whose calibration holds no tip, conductivity or
        // magnetometer signal.
        "[General]\r\nSoftware_version=x\r\n[Instrument]\r\nSerialNumber=A.1\r\n"
        "[ChannelList]\r\nCount=1\r\n[Signal1]\r\nType=4\r\nChannel=ch3\r\n",
    };
    for (const std::string& text : cases) {
        bool ok = true;
        QcSamples(text, &ok);
        EXPECT_FALSE(ok) << text;
    }
    // Damaged counts and record numbers read what is there and no more.
    EXPECT_EQ(QcSamples("[General]\r\nSoftware_version=x\r\n[ChannelList]\r\nCount=1\r\n"
                        "[Signal1]\r\nType=1\r\n[Data]\r\nSamples=99999999999\r\n"
                        "Format=;;;;;;;;\r\nC1=\r\nC99999999999999999999=;\r\n"),
              1U);
    TProcessContext context;
    TCpt back(context);
    // A missing file is refused by the reader, the header reader and the file-kind test alike.
    EXPECT_FALSE(ReadCPT_TALVO_LOGFile(back, "/nonexistent/x.TVO", TAppSettings{}));
    EXPECT_FALSE(ReadCPT_TALVO_LOGFile_header(back, "/nonexistent/x.TVO"));
    EXPECT_FALSE(IsItATVXLogfileFile("/nonexistent/x.TVO"));
    // The fixture itself passes the file-kind test.
    EXPECT_TRUE(IsItATVXLogfileFile(Golden));
}

TEST(TvoReader, ColumnsComeFromTheFormatLine) {
    // Columns count from 1 across the ';' fields of the Format line, the empty field before Length
    // being 1, so qc is 3 and Gamma [cps] is 18; 0 means not found.
    const std::string format = ";Length [m];qc [MPa];fs [MPa];Temp. [C];u2 [MPa];MagX [uT];"
                               "MagX2 [uT];Ec [S/m];Temp. EC;a;b;c;d;e;f;g;Gamma [cps];raw";
    // MagY2 and u1, which have no title in this line, give 1, while Rf and conducUp give 0.
    const struct {
        TSignalIdent Ident;
        int Column;
    } cases[] = {{I::qc, 3},      {I::fs_SubCone, 4}, {I::Temperature, 5},  {I::EC_TVX_T, 10},
                 {I::u2, 6},      {I::MagX, 7},       {I::MagX2, 8},        {I::MagY2, 1},
                 {I::u1, 1},      {I::EC_TVX_EC, 9},  {I::Gamma_count, 18}, {I::Rf, 0},
                 {I::conducUp, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetTVOColomnPos(format, c.Ident), c.Column) << EnumName(c.Ident);
    }
    // Without a Temp. EC title, the EC temperature takes the Temp. [C] column, 3 in this line.
    EXPECT_EQ(GetTVOColomnPos(";Length [m];Temp. [C];raw", I::EC_TVX_T), 3);
    // An empty Format line finds nothing and gives 0.
    EXPECT_EQ(GetTVOColomnPos("", I::qc), 0);
}

// The conductivity's own title holds no "Ec [S/m]": its column is the one
// that carries its title, as the writer put it there.
TEST(TvoReader, ASignalIsFoundByItsOwnTitleWhenItsSearchTextIsMissing) {
    TTempDir dir;
    const auto file = dir.Path() / "ec.TVO";
    // Format columns: 2 Length, 3 temperature, 4 the conductivity title, 5 raw; the record holds
    // 11.5 and 0.0123456 at 3 and 4. The literal is split after the hex escape so the following C
    // is not read as another hex digit.
    WriteBytes(file, "[General]\r\nSoftware_version=x\r\n[Instrument]\r\nSerialNumber=EC.7\r\n"
                     "[ChannelList]\r\nCount=2\r\n"
                     "[Signal1]\r\nType=12002\r\nChannel=ch2\r\n"
                     "[Signal2]\r\nType=12001\r\nChannel=ch1\r\n"
                     "[Data]\r\nFormat=;Length [m];Temp. [\xb0"
                     "C];Conductivity X [S/m];"
                     "raw data from digitizer\r\n"
                     "C1=CPT data;0.010;11.5000; 0.0123456; 1|2|\r\nSamples=1\r\n");
    TProcessContext context;
    TCpt back(context);
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, file, TAppSettings{}));
    const TSignal* ec = back.getSignal(I::EC_TVX_EC);
    ASSERT_NE(ec, nullptr);
    // The signal takes the column's title as its unit text.
    EXPECT_EQ(ec->SignalUnitStr, "Conductivity X [S/m]");
    ASSERT_EQ(Values(back, I::EC_TVX_EC).size(), 1U);
    EXPECT_DOUBLE_EQ(Values(back, I::EC_TVX_EC)[0].Value, 0.0123456);
    ASSERT_EQ(Values(back, I::EC_TVX_T).size(), 1U);
    EXPECT_DOUBLE_EQ(Values(back, I::EC_TVX_T)[0].Value, 11.5);
}

TEST(TvoReader, RecordFieldsReadAsNumbers) {
    const std::string line = "CPT data;1,5; 2.25 ;;x; -3e2";
    const struct {
        int Position;
        double Value;
    } cases[] = {{0, 0.0}, {1, 0.0}, {2, 1.5},    {3, 2.25},
                 {4, 0.0}, {5, 0.0}, {6, -300.0}, {7, 0.0}};
    // Fields count from 1, the CPT data label being 1; 1,5 reads with a comma, spaces around a
    // number are skipped and an exponent is read, while an empty, non-numeric, out-of-range or
    // zero position gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(GetValueFromTvoDataline(line, c.Position), c.Value) << c.Position;
    }
}

TEST(TvoReader, ListsAndImportsDissipationTests) {
    // Each test is listed as its number and depth in metres; the second argument sets the decimal
    // separator.
    EXPECT_EQ(NumberOfPPDsTVXlogfile(Golden), std::vector<std::string>{"1 At depth 0.02"});
    EXPECT_EQ(NumberOfPPDsTVXlogfile(Golden, ','), std::vector<std::string>{"1 At depth 0,02"});

    TProcessContext context;
    TCpt sounding(context);
    TPPDTest test;
    TPPDStatusTexts status;
    ASSERT_TRUE(ImportPPDTVXLogfile(test, sounding, Golden, 1, &status));
    EXPECT_EQ(test.Sounding, &sounding);
    EXPECT_EQ(test.Number, 1);
    // The depth is held in centimetres: 2.0 is the 0.02 m of the list.
    EXPECT_FLOAT_EQ(test.Depth, 2.0f);
    ASSERT_EQ(test.SampleCount(), 2U);
    EXPECT_DOUBLE_EQ(test.PPDVarsList()[0].Value, 0.123);
    EXPECT_DOUBLE_EQ(test.PPDVarsList()[1].QcValue, 4.25);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[0].TickCount), 0);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[1].TickCount), 1);
    EXPECT_EQ(sounding.Jobnumber, "P-2026-17");
    EXPECT_EQ(sounding.ConeInformation().TVXConeTypeStr, "S10CFP");
    EXPECT_EQ(sounding.ConeInformation().ConeSerialnr, ".4711");
    // The status line joins the cone type and serial as they were read, point included.
    EXPECT_EQ(status.Cone, "Cone: S10CFP.4711");
    EXPECT_EQ(status.PPD, "PPD: 1");
    EXPECT_EQ(status.ProjectNumber, "Project number: P-2026-17");
    EXPECT_EQ(status.Depth, "Depth: 0.02");

    // A test the file does not hold has no samples.
    TPPDTest missing;
    // The import still reports success.
    ASSERT_TRUE(ImportPPDTVXLogfile(missing, sounding, Golden, 7));
    EXPECT_EQ(missing.SampleCount(), 0U);
}

// A sample whose write failed left no entries, and the writer went on with
// the next; a write cut short leaves the last sample incomplete and may take
// the "Samples" line with it.
TEST(TvoReader, DissipationSamplesThatWereNotWrittenAreNoSamples) {
    // Each sample n is the entries SnU, Snqc and SnT; the first case lacks samples 1 and 2 and
    // keeps 3 and 4, and in the second, with no Samples line, the third sample cut inside its U
    // value is dropped.
    const struct {
        const char* Name;
        const char* Entries;
        std::vector<double> PorePressures;
    } cases[] = {
        {"two failed writes",
         "S3U=0.3\r\nS3qc=3\r\nS3T=3\r\nS4U=0.4\r\nS4qc=4\r\nS4T=4\r\nSamples=4\r\n",
         {0.3, 0.4}},
        {"cut short",
         "S1U=0.1\r\nS1qc=1\r\nS1T=1\r\nS2U=0.2\r\nS2qc=2\r\nS2T=2\r\nS3U=0.",
         {0.1, 0.2}},
        {"counted with a missing entry", "S1U=0.1\r\nS1T=1\r\nSamples=1\r\n", {0.1}},
    };
    TTempDir dir;
    const auto file = dir.Path() / "x.TVO";
    for (const auto& c : cases) {
        // Each case rewrites the same file with one dissipation test at length 1.00.
        WriteBytes(file, std::string("[General]\r\nSoftware_version=x\r\n[PPDT]\r\nCount=1\r\n"
                                     "[PPDT1]\r\nLength=1.00\r\n") +
                             c.Entries);
        TProcessContext context;
        TCpt sounding(context);
        TPPDTest test;
        ASSERT_TRUE(ImportPPDTVXLogfile(test, sounding, file, 1)) << c.Name;
        std::vector<double> read;
        for (const TDispValue& sample : test.PPDVarsList()) {
            read.push_back(sample.Value);
        }
        // In the last case a sample within the Samples count is kept even without its qc entry.
        EXPECT_EQ(read, c.PorePressures) << c.Name;
    }
}

TEST(TvoReader, ZeroValuesBeforeTheTestGoToTheSignals) {
    TTempDir dir;
    const auto file = dir.Path() / "earlier.TVO";
    WriteBytes(file, "[Instrument]\r\nSerialNumber=S10CFP.1\r\n"
                     "[Zeroshifts_before_penetration_mV]\r\nch1=1,25\r\nch2= 2.5\r\nch3=x\r\n");
    TTvoWorld w;
    TZeroValuesFileReader reader;
    ASSERT_TRUE(reader.ReadTVOZeroValues(file, w.Sounding));
    // The channel values are zero shifts in mV; 1,25 reads with a comma.
    EXPECT_FLOAT_EQ(w.Sounding.getSignal(I::qc)->ZeroValue1Start_mv, 1.25f);
    EXPECT_FLOAT_EQ(w.Sounding.getSignal(I::fs)->ZeroValue1Start_mv, 2.5f);
    // The fs signal's second start zero takes the ch1 value.
    EXPECT_FLOAT_EQ(w.Sounding.getSignal(I::fs)->ZeroValue2Start_mv, 1.25f);
    // A value that does not read, ch3 here, leaves 0.
    EXPECT_FLOAT_EQ(w.Sounding.getSignal(I::u2)->ZeroValue1Start_mv, 0.0f);

    // Not a sounding file, and GEF files for now: nothing changes.
    WriteBytes(file, "[Zeroshifts_before_penetration_mV]\r\nch1=9\r\n");
    // Without the Instrument section the file is refused, and the GEF reader refuses too; the
    // earlier qc value stays.
    EXPECT_FALSE(reader.ReadTVOZeroValues(file, w.Sounding));
    EXPECT_FALSE(reader.ReadGEFZeroValues(file, w.Sounding));
    EXPECT_FLOAT_EQ(w.Sounding.getSignal(I::qc)->ZeroValue1Start_mv, 1.25f);
}

} // namespace
} // namespace terravox::test
