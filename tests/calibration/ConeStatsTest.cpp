/*
 * Tests how the running penetration total and a cone's last zero readings are kept in the
 * [conestats] section of its calibration file. WriteTotalMetersAndZerValNewCalFile updates that
 * section, GetTotalMeters reads the total back, and WriteTotalMetersInFile copies it into a
 * sounding file. The fixture builds a TCpt on the shared Context, and AddSignal adds signals with
 * a chosen zero value. Each test points ConeInformation().ConeFile at a file and sets
 * PenetrationLength before the write, since the write adds that length to the stored total. Stat
 * reads a key back afterwards.
 */
#include "CalFileTestSupport.h"

#include "base/TextFile.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using I = TSignalIdent;

class ConeStatsTest : public testing::TCalFileTest {
protected:
    ConeStatsTest() { Cpt = std::make_unique<TCpt>(Context); }

    TSignal& AddSignal(I ident, float zeroEnd) {
        auto signal = std::make_unique<TSignal>(Context);
        signal->SignalIdent = ident;
        signal->ZeroValue1End_mv = zeroEnd;
        return Cpt->AddSignal(std::move(signal));
    }
    std::string Stat(const std::string& key) const {
        return TIniFile(Cpt->ConeInformation().ConeFile, TIniMode::imBuffered)
            .ReadString("conestats", key, "<none>");
    }
};

// The cases expect the stored total to be taken at one decimal and the new length to be added in
// full. The sum is written with two decimals. So "1234.567" plus 0 gives "1234.60", while 0 plus
// 12.345 gives "12.35". A comma decimal reads like a point, and an absent or unreadable total
// starts from 0.
TEST_F(ConeStatsTest, TotalGrowsBySoundingAndKeepsItsFraction) {
    struct TCase {
        const char* before; // "" = no key
        double length;
        const char* after;
    };
    for (const TCase& c :
         {TCase{"1200", 15.2, "1215.20"}, TCase{"1200.40", 0.3, "1200.70"},
          TCase{"1200,40", 0.3, "1200.70"}, TCase{"", 12.345, "12.35"},
          TCase{"rubbish", 1.0, "1.00"}, TCase{"1234.567", 0.0, "1234.60"},
          TCase{"12345.67", 0.0, "12345.70"}, TCase{"123456.78", 1.0, "123457.80"}}) {
        SCOPED_TRACE(c.before);
        const std::string file =
            Make("cone.cal", std::string("[Instrument]\nType=1\n") +
                                 (*c.before ? "[conestats]\ntotalmeters=" : "") + c.before + "\n");
        Cpt->ConeInformation().ConeFile = file;
        Cpt->PenetrationLength = c.length;
        WriteTotalMetersAndZerValNewCalFile(*Cpt);
        EXPECT_EQ(Stat("totalmeters"), c.after);
        // The write must keep the other sections of the file.
        EXPECT_EQ(TIniFile(file, TIniMode::imBuffered).ReadString("Instrument", "Type", ""), "1");
    }
}

TEST_F(ConeStatsTest, ZeroReadingsOfTheSignalsPresentInOrder) {
    const std::string file = Copy("cone_current.cal");
    Cpt->ConeInformation().ConeFile = file;
    Cpt->PenetrationLength = 15.2;
    AddSignal(I::qc_a, 1.25f);
    AddSignal(I::fs_SubCone, -2.0f);
    AddSignal(I::Qt_a, 1234.56f);
    Context.DecimalSeparator = ','; // the statistics are written with "." whatever
    WriteTotalMetersAndZerValNewCalFile(*Cpt);
    // 1200.4, the total stored in cone_current.cal, plus 15.2.
    EXPECT_EQ(Stat("totalmeters"), "1215.60");
    EXPECT_EQ(Stat("Last_qc_zero"), "1.3"); // an exact half goes away from zero
    EXPECT_EQ(Stat("Last_fs_zero"), "-2.0");
    EXPECT_EQ(Stat("Last_Qt_zero"), "1234.6");
    EXPECT_EQ(Stat("Last_Qst_zero"), "<none>");
    // No pore pressure signal: the earlier value stays.
    EXPECT_EQ(Stat("Last_u_zero"), "-0.1");

    // The preferred signal wins over its stand-in; new keys follow in order.
    AddSignal(I::qc, 0.04f);
    AddSignal(I::u3, 9.0f);
    AddSignal(I::u1, 8.0f);
    AddSignal(I::Qst, 3.0f);
    // The fresh file starts at 1 and the length is still 15.2, which gives 16.20. The keys come
    // out in the order qc, fs, Qst, Qt, u, whatever order the signals were added in.
    const std::string fresh = Make("fresh.cal", "[conestats]\ntotalmeters=1\n");
    Cpt->ConeInformation().ConeFile = fresh;
    WriteTotalMetersAndZerValNewCalFile(*Cpt);
    EXPECT_EQ(
        TIniFile(fresh, TIniMode::imBuffered).ReadSectionValues("conestats"),
        (std::vector<std::string>{"totalmeters=16.20", "Last_qc_zero=0.0", "Last_fs_zero=-2.0",
                                  "Last_Qst_zero=3.0", "Last_Qt_zero=1234.6", "Last_u_zero=8.0"}));
}

// For pore pressure, u2 beats u1 and u1 beats u3. fs beats fs_SubCone and Qt beats Qt_a. With no
// qc or Qst signal, those keys are not written.
TEST_F(ConeStatsTest, PreferredSignalWinsWhereverItStandsInTheList) {
    // The stand-ins come first in the list; the preferred ones must still win.
    AddSignal(I::fs_SubCone, 1.0f);
    AddSignal(I::fs, 2.0f);
    AddSignal(I::Qt_a, 3.0f);
    AddSignal(I::Qt, 4.0f);
    AddSignal(I::u3, 5.0f);
    AddSignal(I::u1, 6.0f);
    AddSignal(I::u2, 7.0f);
    Cpt->ConeInformation().ConeFile = Make("cone.cal", "[conestats]\ntotalmeters=0\n");
    WriteTotalMetersAndZerValNewCalFile(*Cpt);
    EXPECT_EQ(Stat("Last_fs_zero"), "2.0");
    EXPECT_EQ(Stat("Last_Qt_zero"), "4.0");
    EXPECT_EQ(Stat("Last_u_zero"), "7.0");
    EXPECT_EQ(Stat("Last_qc_zero"), "<none>");
    EXPECT_EQ(Stat("Last_Qst_zero"), "<none>");
}

// The file is made read-only for its owner, yet the write must still succeed. A path inside a
// folder that does not exist must throw TFileError.
TEST_F(ConeStatsTest, ReadOnlyConeFileIsWrittenAndUnwritableOneThrows) {
    const std::string file = Copy("cone_current.cal");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    Cpt->ConeInformation().ConeFile = file;
    Cpt->PenetrationLength = 1.0;
    WriteTotalMetersAndZerValNewCalFile(*Cpt);
    // 1200.4 plus 1.0.
    EXPECT_EQ(Stat("totalmeters"), "1201.40");

    Cpt->ConeInformation().ConeFile = (Folder / "no such folder" / "cone.cal").string();
    EXPECT_THROW(WriteTotalMetersAndZerValNewCalFile(*Cpt), TFileError);

    // Without a cone file there is nothing to update.
    Cpt->ConeInformation().ConeFile.clear();
    EXPECT_NO_THROW(WriteTotalMetersAndZerValNewCalFile(*Cpt));
}

TEST_F(ConeStatsTest, GetTotalMetersAndTheSoundingFileCopy) {
    EXPECT_FALSE(GetTotalMeters(*Cpt));
    Cpt->ConeInformation().ConeFile = Copy("cone_current.cal");
    ASSERT_TRUE(GetTotalMeters(*Cpt));
    EXPECT_DOUBLE_EQ(Cpt->ConeInformation().TotalMeters, 1200.4);

    Cpt->PenetrationLength = 15.2;
    TIniFile sounding;
    EXPECT_TRUE(WriteTotalMetersInFile(*Cpt, sounding));
    EXPECT_EQ(sounding.ReadString("conestats", "totalmeters", ""), "1215.60");

    Cpt->ConeInformation().ConeFile = (Folder / "missing.cal").string();
    ASSERT_TRUE(GetTotalMeters(*Cpt));
    EXPECT_DOUBLE_EQ(Cpt->ConeInformation().TotalMeters, 0.0);
}

} // namespace
} // namespace terravox
