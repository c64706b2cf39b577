/*
 * Tests the readers of Brontix .BRX files: sounding import, dissipation-test (PPD) import, file
 * detection and the per-signal search tags. The round trip records lines through TTvoWorld, writes
 * a processed file with WriteBrontixFile and reads it back with ReadSoundingFile. The other tests
 * read the golden raw file and hand-made damaged files from the fixtures folder. Identities and
 * Values turn a sounding's signals into plain vectors for comparison.
 */
#include "TvoTestSupport.h"

#include "files/BrontixImport.h"
#include "files/BrontixWrite.h"
#include "files/SoundingFileChain.h"
#include "files/TVXLogFile_Import.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace terravox::test {
namespace {

using I = TSignalIdent;

// Folder of hand-made files, each damaged or unusual in one way.
const std::string Brx = Fixtures + "/files/brx/";

// Signal identities in SignalList order, so the order of the signals is checked too.
std::vector<I> Identities(const TCpt& s) {
    std::vector<I> identities;
    for (const auto& signal : s.SignalList())
        identities.push_back(signal->SignalIdent);
    return identities;
}

// Empty when the sounding has no such signal, so a missing signal compares like an empty one.
std::vector<double> Values(const TCpt& s, I ident) {
    std::vector<double> values;
    if (const TSignal* signal = s.getSignal(ident))
        for (const TSignalValue& sample : signal->ValueList())
            values.push_back(sample.Value);
    return values;
}

// A recorded sounding written as a processed file and read back gives every
// record's values within the file's decimals, at the record's depth.
TEST(BrontixImport, RoundTripWithinTheFilesPrecision) {
    TTvoWorld w;
    w.Settings.BrontixDataInterval = 1;
    w.Settings.FilterTypeBrontix = false;
    w.Sounding.StartDate = EncodeDate(2026, 12, 13);
    w.Sounding.StartTime = EncodeTime(9, 5, 7, 0);
    w.Sounding.Jobnumber = "P-17";
    w.Sounding.ConeInformation().ConeSerialnr = "4711";
    w.AddLine("1000000|150000|50000|0|0|0|0|0|0|0|34|56|", true);
    // 120 records whose three values change on each line, so a shifted or dropped record would
    // show.
    for (int i = 0; i < 120; ++i)
        w.AddLine(std::to_string(900000 + 1234 * i) + "|" + std::to_string(40000 + 777 * i) + "|" +
                  std::to_string(-20000 + 555 * i) + "|0|0|0|0|0|0|0|34|56|");
    WriteBrontixFile(w.Sounding, w.Settings, TBrontixFileKind::ft_MOD);

    TCpt back(w.Context);
    // The processed file's name is the sounding's base name with _MOD.BRX.
    const auto kind = ReadSoundingFile(back, w.Dir.Path() / "T01_MOD.BRX", w.Settings);
    ASSERT_EQ(kind, TSoundingFileKind::sfBrx);
    EXPECT_EQ(back.Jobnumber, "P-17");
    // The serial written as "4711" reads back padded to six digits.
    EXPECT_EQ(back.ConeInformation().ConeSerialnr, "004711");
    EXPECT_EQ(FormatTimeHMS(back.StartTime), "09:05:07");
    EXPECT_EQ(FormatDateDMY(back.StartDate), "13-12-2026");
    EXPECT_TRUE(back.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX));
    // Only these four signals are in the file, in this order.
    EXPECT_EQ(Identities(back), (std::vector<I>{I::qc, I::fs, I::u2, I::Rf}));
    // Half a unit of the file's last decimal, and the double's last bits.
    struct TCase {
        I Ident;
        double Tolerance;
    };
    for (const TCase c :
         {TCase{I::qc, 0.005001}, {I::fs, 0.0005001}, {I::u2, 0.00005001}, {I::Rf, 0.005001}}) {
        const TSignal& original = *w.Sounding.getSignal(c.Ident);
        const TSignal& read = *back.getSignal(c.Ident);
        // The sample at the start position has no record.
        ASSERT_EQ(read.ValueList().size(), original.ValueList().size() - 1);
        for (std::size_t i = 0; i < read.ValueList().size(); ++i) {
            // The read list lacks the start sample, so original index i + 1 pairs with read index
            // i.
            const TSignalValue& a = original.ValueList()[i + 1];
            const TSignalValue& b = read.ValueList()[i];
            EXPECT_NEAR(b.Value, a.Value, c.Tolerance) << i;
            EXPECT_NEAR(b.Length, a.Length, 1e-6) << i;
        }
    }
}

TEST(BrontixImport, DissipationTestsOfTheGoldenRawFile) {
    const std::string file = Fixtures + "/files/golden_RAW.BRX";
    EXPECT_TRUE(IsItABrontixFile(file));
    // Each test is listed by number with its depth in metres.
    EXPECT_EQ(NumberOfPPDsBrontix(file),
              (std::vector<std::string>{"1 At depth 0.04", "2 At depth 0.06"}));
    TProcessContext context;
    TCpt sounding(context);
    TPPDTest test;
    TPPDStatusTexts status;
    // Asks for test 2 with a comma as decimal sign: the depth is stored in centimetres, 0.06 m as
    // 6, and the status texts show "0,06".
    ASSERT_TRUE(ImportPPDBrontix(test, sounding, file, 2, &status, ','));
    EXPECT_EQ(test.Number, 2);
    EXPECT_FLOAT_EQ(test.Depth, 6.0f);
    EXPECT_EQ(status.Depth, "Depth: 0,06");
    EXPECT_EQ(status.PPD, "PPD: 2");
    ASSERT_EQ(test.SampleCount(), 2U);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[0].TickCount), 1);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[1].TickCount), 3);
    EXPECT_DOUBLE_EQ(test.PPDVarsList()[1].Value, 0.125);
    EXPECT_DOUBLE_EQ(test.PPDVarsList()[1].QcValue, 4.5);
    TPPDTest none;
    // There is no test 3, so the import returns false.
    EXPECT_FALSE(ImportPPDBrontix(none, sounding, file, 3));

    // A sounding file is claimed by neither BRX reader.
    const std::string tvo = Fixtures + "/files/golden.TVO";
    EXPECT_FALSE(IsItABrontixFile(tvo));
    TCpt other(context);
    EXPECT_FALSE(ImportBrontix(other, tvo));
}

// Hand-made files: each shows one way a file is damaged or unusual.
TEST(BrontixImport, DamagedFiles) {
    TProcessContext context;
    {
        TCpt s(context);
        // This file is refused, and the sounding's header fields stay empty.
        EXPECT_FALSE(ImportBrontix(s, Brx + "tip_zero.BRX"));
        EXPECT_TRUE(s.Jobnumber.empty()) << "a refused file leaves the sounding alone";
    }
    {
        TCpt s(context);
        // A file with header and no records is accepted; it gives no signals but still sets the
        // sounding number.
        EXPECT_TRUE(ImportBrontix(s, Brx + "no_data.BRX"));
        EXPECT_TRUE(Identities(s).empty());
        EXPECT_EQ(s.SoundingNr, "7");
    }
    {
        // A start time that is no time leaves it 0; the last record, cut by
        // a crash, is skipped.
        TCpt s(context);
        ASSERT_TRUE(ImportBrontix(s, Brx + "torn_bad_time.BRX"));
        EXPECT_EQ(s.StartTime, 0.0);
        EXPECT_EQ(Values(s, I::qc), (std::vector<double>{1.5, 2.5}));
        EXPECT_EQ(Values(s, I::u2), (std::vector<double>{0.02, 0.03}));
        EXPECT_EQ(s.ConeInformation().ConeSerialnr, "1234");
        // The two channels' calibration areas come from the header, 10 for channel 1 and 150 for
        // channel 2.
        EXPECT_EQ(s.ConeInformation().Channel1Cal().Area, 10.0);
        EXPECT_EQ(s.ConeInformation().Channel2Cal().Area, 150.0);
    }
    {
        // A test before the first record: the signals are the first
        // record's, and a later record's "#2:" makes no friction signal.
        TCpt s(context);
        ASSERT_TRUE(ImportBrontix(s, Brx + "diss_first.BRX"));
        // The signals are taken from the first record only; a "#2:" tag in a later record adds no
        // fs signal.
        EXPECT_EQ(Identities(s), (std::vector<I>{I::qc, I::u2}));
        EXPECT_EQ(FormatTimeHMS(s.StartTime), "09:05:07");
        EXPECT_EQ(s.ConeInformation().ConeSerialnr, "61000");
        EXPECT_EQ(s.ConeInformation().Channel1Cal().Area, 15.0);
        // The first test has no end line and a torn last sample; the
        // second an unreadable depth.
        TPPDTest first;
        ASSERT_TRUE(ImportPPDBrontix(first, s, Brx + "diss_first.BRX", 1));
        ASSERT_EQ(first.SampleCount(), 2U);
        EXPECT_EQ(first.CalcTimeInSec(first.PPDVarsList()[0].TickCount), 1);
        EXPECT_EQ(first.CalcTimeInSec(first.PPDVarsList()[1].TickCount), 2);
        // Only the two whole samples are read, since the first test has no end line and its last
        // sample is torn.
        EXPECT_DOUBLE_EQ(first.PPDVarsList()[1].Value, 0.0355);
        TPPDTest second;
        ASSERT_TRUE(ImportPPDBrontix(second, s, Brx + "diss_first.BRX", 2));
        EXPECT_FLOAT_EQ(second.Depth, 100000.0f);
        // The unreadable depth does not refuse the test; it still gives one sample.
        EXPECT_EQ(second.SampleCount(), 1U);
    }
    {
        TCpt s(context);
        TPPDTest test;
        // Without a test line the file is not taken for Brontix and no test imports; a missing
        // file lists no tests and throws nothing.
        EXPECT_FALSE(IsItABrontixFile(Brx + "no_test_line.BRX"));
        EXPECT_FALSE(ImportPPDBrontix(test, s, Brx + "no_test_line.BRX", 1));
        EXPECT_FALSE(IsItABrontixFile(Brx + "missing.BRX"));
        EXPECT_TRUE(NumberOfPPDsBrontix(Brx + "missing.BRX").empty());
    }
}

TEST(BrontixImport, SearchTags) {
    // qc and qc_a share "#1:" and both fs signals share "#2:". Signals with no channel in the
    // file, such as Qt and MagX, give an empty tag.
    const std::pair<I, const char*> cases[] = {
        {I::qc, "#1:"},  {I::qc_a, "#1:"},    {I::fs, "#2:"},        {I::fs_SubCone, "#2:"},
        {I::u1, "#3:"},  {I::u2, "#4:"},      {I::u3, "#5:"},        {I::i_res, "#6:"},
        {I::Qst, "#7:"}, {I::Qt_Hydr, "#8:"}, {I::conducUp, "#10:"}, {I::Temperature, "#13:"},
        {I::Rf, "#20:"}, {I::Qt, ""},         {I::MagX, ""},
    };
    for (const auto& [ident, tag] : cases)
        EXPECT_EQ(GetChannelBrontixSearchStr(ident), tag) << static_cast<int>(ident);
}

} // namespace
} // namespace terravox::test
