/*
 * Runs the nmea and smp commands through RunCliCaptured, feeding fixture text or built strings on
 * standard input and checking the exit code, the last line of standard output and the counted
 * error lines. Fixture and ReadFixture locate and load the input files, and LastLine picks out the
 * final output record.
 */
#include "CliRunSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace terravox::cli::testing {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(TERRAVOX_FIXTURES) + "/" + name;
}

// Opened in binary mode so any CR bytes in the log reach the command unchanged.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Trailing newlines are skipped before the search. For "a\nbc\n", end is 3 and start is 1, giving
// "bc". With no earlier newline, start is npos, so start + 1 wraps to 0 and the whole text is
// returned.
std::string LastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start + 1, end - start);
}

TEST(NmeaCommand, CapturesThroughTheProgramsReceiver) {
    const TCliRun hemi =
        RunCliCaptured({"nmea", "--distance", "2"}, ReadFixture("nmea/gpsd__hemi.log"));
    EXPECT_EQ(hemi.Code, 0);
    EXPECT_EQ(LastLine(hemi.Out), "753,194100.00,1,42.3637258700,N,71.0323966783,W,1.4,274.11,"
                                  "42.3637271591151,71.032420958461");

    // Without --distance the firefly log ends with code 1, and every rejected line is reported on
    // standard error as "line N: ...".
    const TCliRun firefly = RunCliCaptured({"nmea"}, ReadFixture("nmea/gpsd__firefly-II.log"));
    EXPECT_EQ(firefly.Code, 1);
    EXPECT_EQ(firefly.ErrLinesAfter("line ").size(), 28u); // 23 GGA, 5 comment lines
    EXPECT_EQ(firefly.ErrLinesAfter("checksum drops: "),
              std::vector<std::string>{"23, form drops: 5"});

    // The unterminated last line of input is taken too.
    const TCliRun tiny = RunCliCaptured({"nmea"}, ReadFixture("nmea/pynmea2__data.log"));
    EXPECT_EQ(tiny.Code, 0);
    EXPECT_EQ(tiny.ErrLinesAfter("line "), std::vector<std::string>{"4: form"});
    EXPECT_EQ(LastLine(tiny.Out),
              "1,184353.07,1,19.4840833333,S,24.1751000000,E,2.6,,19.4840833333,24.1751000000");

    // A --distance value that is not a number ends the command with code 2 before any input is
    // read.
    EXPECT_EQ(RunCliCaptured({"nmea", "--distance", "x"}).Code, 2);
}

TEST(SmpCommand, ConvertsOneMessageALine) {
    // Twenty-two semicolon-separated values end in the 0x1d byte. Together they make one message.
    const std::string fields = "30512;12044;21577;40211;38000;35120;33001;41200;38750;36330;"
                               "34020;45000;12000;30500;15200;44100;11800;29900;15500;22010;"
                               "11990;31990\x1d";
    // The copy differs only in its first value, which is set to all zeros. It is sent with a CRLF
    // ending, while the first message ends with a bare LF.
    std::string zero = fields;
    zero.replace(0, 5, "00000");
    const TCliRun run = RunCliCaptured({"smp", "--cal", Fixture("calibration/module_smp.cal")},
                                       fields + "\n" + zero + "\r\n");
    EXPECT_EQ(run.Code, 0);
    std::istringstream out(run.Out);
    std::string header, values, malformed;
    std::getline(out, header);
    std::getline(out, values);
    std::getline(out, malformed);
    EXPECT_EQ(header, "Gx,Gy,Cx,Cy,Ctotx,Ctoty,Wtotx,Wtoty,Ttot,IonconcX,IonconcY");
    // Ten commas mean eleven values, one per header column.
    EXPECT_EQ(std::count(values.begin(), values.end(), ','), 10);
    // The zeroed message still yields an output line, "malformed", and the exit code stays 0.
    EXPECT_EQ(malformed, "malformed");

    // With the module_ec.cal calibration the smp command ends with code 3.
    EXPECT_EQ(RunCliCaptured({"smp", "--cal", Fixture("calibration/module_ec.cal")}).Code, 3);
}

} // namespace
} // namespace terravox::cli::testing
