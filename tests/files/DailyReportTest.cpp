/*
 * Tests the daily report writer on a sounding set up as one that has just ended. The output is
 * checked against a fixture file, and the tests check that two writes on one day add a part each
 * under a single date head, and that a write just after midnight opens the next day's file. They
 * also check that numbers are rounded to each block's precision with the chosen separator, and
 * that a write which throws leaves the file's bytes as they were. Each test builds its own
 * TReportWorld and calls Write, which takes the log folder and clock time from that world.
 */
#include "TvoTestSupport.h"

#include "files/DailyReport.h"
#include "files/WorkLogFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;

// An inclinometer sounding with pore pressure, at the end of its test.
class TReportWorld : public TTvoWorld {
public:
    TReportWorld() : TTvoWorld(Fixtures + "/calibration/cone_current.cal") {
        Sounding.Outputs = {};
        Sounding.StartTime = EncodeDate(2026, 12, 13) + EncodeTime(9, 5, 7, 0);
        Sounding.EndOfTestTime = EncodeDate(2026, 12, 13) + EncodeTime(10, 14, 59, 0);
        Sounding.Jobnumber = "P-2026-17";
        Sounding.SoundingNr = "CPT01";
        Sounding.PenetrationLength = 23.46;
        Sounding.PreDrill_m = 1.5f;
        // Each signal gets different values so every block in the golden file can be told apart:
        // the maximum triples per signal (12.34567, 37.03701, 111.11103, …) and the start zero
        // doubles (101.5, 203, 406, …), with the end zero always 3.25 above the start.
        double max = 12.34567;
        float zero = 101.5f;
        for (const auto& signal : Sounding.SignalList()) {
            signal->AbsMaxMeasuredValue = max;
            signal->ZeroValue1Start_mv = zero;
            signal->ZeroValue1End_mv = zero + 3.25f;
            max *= 3.0;
            zero *= 2.0f;
        }
    }

    fs::path LogDir() const { return Dir.Path() / "Log files"; }
    // The log folder, the world's clock time and the media folder "E:\\" go in one braced
    // argument, and '.' is the decimal separator.
    void Write() { WriteDailyReport(Sounding, {LogDir(), Clock.Now(), "E:\\"}, Settings, '.'); }
};

TEST(DailyReport, HeadAndPartOfAnInclinometerSoundingMatchTheGoldenFile) {
    TReportWorld w;
    w.Write();
    const fs::path written = w.LogDir() / "Daily_2026-12-13.log";
    EXPECT_EQ(FileText(written), FileText(Fixtures + "/files/logs/Daily_2026-12-13.log"));
}

TEST(DailyReport, OneHeadPerDayAndOnePartPerSounding) {
    TReportWorld w;
    w.Write();
    // Moves the clock on by 2/24 of a day, two hours. The first file still expects only one date
    // line, so this write lands on the same day.
    w.Clock.Time += 2.0 / 24;
    w.Write();
    // Just after midnight: the next day's report.
    w.Clock.Time = EncodeDate(2026, 12, 14) + EncodeTime(0, 0, 5, 0);
    w.Write();
    const auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        // The search restarts one character after each hit, so overlapping matches are counted
        // too.
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    const std::string first = FileText(w.LogDir() / "Daily_2026-12-13.log");
    EXPECT_EQ(count(first, "Date: 13-12-2026"), 1);
    EXPECT_EQ(count(first, "Start time: "), 2);
    // After two writes on 13 December, the line of 57 underscores ending in CRLF must appear
    // exactly three times.
    EXPECT_EQ(count(first, std::string(57, '_') + "\r\n"), 3);
    const std::string second = FileText(w.LogDir() / "Daily_2026-12-14.log");
    EXPECT_EQ(count(second, "Date: 14-12-2026"), 1);
    EXPECT_EQ(count(second, "Start time: "), 1);
}

TEST(DailyReport, NumbersFollowTheirBlocksPrecisionAndTheSeparator) {
    TReportWorld w;
    // The values are chosen so that rounding shows: 123.4 becomes "123.40", 0.456 becomes "0.46",
    // 23.46 becomes "23.5", 1.2345678 becomes "1.235" and 12345 becomes "1.235E4". Each line keeps
    // its own number of digits under either separator.
    w.Sounding.PenetrationLength = 123.4;
    w.Sounding.PreDrill_m = 0.456f;
    w.Sounding.GetSignalOnSignalSource(TSignalSource::ch1)->AbsMaxMeasuredValue = 23.46;
    w.Sounding.GetSignalOnSignalSource(TSignalSource::ch3)->AbsMaxMeasuredValue = 1.2345678;
    w.Sounding.GetSignalOnSignalSource(TSignalSource::ch1)->ZeroValue1Start_mv = 12345.0f;
    struct TCase {
        char Separator;
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {'.',
         {"Length: 123.40 m", "Pre drill depth: 0.46", "\tMaximum value = 23.5 MPa",
          "\tMaximum value = 1.235 MPa", "\tZero value before = 1.235E4 mV"}},
        {',',
         {"Length: 123,40 m", "Pre drill depth: 0,46", "\tMaximum value = 23,5 MPa",
          "\tMaximum value = 1,235 MPa", "\tZero value before = 1,235E4 mV"}},
    };
    for (const TCase& c : cases) {
        // Builds the report part in memory without writing a file. Each expected line must appear
        // as a whole element of the part.
        const std::vector<std::string> part = DailyReportPart(w.Sounding, w.Settings, c.Separator);
        for (const std::string& line : c.Lines)
            EXPECT_NE(std::find(part.begin(), part.end(), line), part.end())
                << "'" << line << "' with '" << c.Separator << "'";
    }
}

TEST(DailyReport, AFailedWriteLeavesTheReportAsItWas) {
    TReportWorld w;
    w.Write();
    const fs::path report = w.LogDir() / "Daily_2026-12-13.log";
    const std::string before = FileText(report);
    // Removing the owner's write permission makes the second write fail. It must throw TFileError
    // and leave the first write's bytes unchanged.
    fs::permissions(report, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(w.Write(), TFileError);
    EXPECT_EQ(FileText(report), before);
}

} // namespace
} // namespace terravox::test
