/*
 * Drives the simulated logger port the way the program's serial side meets it. TLink opens the
 * port at the logger's baud rate and cuts the delivered bytes into lines with the receiver's
 * rules. The helpers read the pulse counter and the logger clock from a line's trailing fields.
 * The tests cover the banner, sampling and its commands, motion of the rig, baud and framing
 * mismatches, resolution, wide lines, replay files and injected faults. All of them run on a
 * manual clock, so every byte arrives inside Time.Advance and none arrives inside a call.
 */
#include "SimulatedLoggerPort.h"
#include "SoilProfile.h"
#include "base/ManualTimeSource.h"
#include "base/TextFile.h"
#include "model/DigitiserLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace terravox::loggersim {
namespace {

// The program's side of the cable: a port at the logger's baud rate that
// cuts what arrives into lines the way the line receiver does: LF starts a
// line, only CR ends it, bytes after CR up to the next LF are dropped.
struct TLink {
    // Matching the port's baud rate to the logger's is needed: at any other rate nothing gets
    // through in either direction.
    explicit TLink(TSimulatedLoggerConfig config = {}) : Port(Time, config) {
        Port.SetBaudRate(Port.Logger().BaudRate());
        Port.SetDataCallback([this](std::string_view bytes) {
            ++Deliveries;
            Raw.append(bytes);
            for (const char c : bytes) {
                // Outside a line, every byte except LF is skipped. An LF opens a new line without
                // being stored, which is why garbage and whatever follows a CR never turn into
                // lines.
                if (!InLine) {
                    InLine = c == '\n';
                    Current.clear();
                } else if (c == '\r') {
                    Lines.push_back(Current);
                    InLine = false;
                } else {
                    Current += c;
                }
            }
        });
        EXPECT_TRUE(Port.Open());
    }
    // The port must accept every byte of a write.
    void Send(std::string_view commands) { EXPECT_EQ(Port.Write(commands), commands.size()); }
    TSimulatedLogger& Logger() { return Port.Logger(); }

    TManualTimeSource Time;
    TSimulatedLoggerPort Port;
    std::string Raw;
    std::vector<std::string> Lines;
    int Deliveries = 0;
    std::string Current;
    bool InLine = false;
};

// A normal line has 12 separators and a wide line has 29.
int Separators(const std::string& line) {
    return static_cast<int>(std::count(line.begin(), line.end(), '|'));
}

// Fields count from 1, so with 12 separators the pulse counter is field 9. In
// "1|2|3|4|5|6|7|8|10|0|1|50|" that is 10.
std::int64_t Pulses(const std::string& line) {
    return GetValueFromDigitiserLine(line, Separators(line) - 3);
}

// The last two fields are seconds and hundredths. For "…|1|50|" this gives 1 + 50/100 = 1.5 s.
double LineTime(const std::string& line) {
    const int n = Separators(line);
    return static_cast<double>(GetValueFromDigitiserLine(line, n - 1)) +
           static_cast<double>(GetValueFromDigitiserLine(line, n)) / 100.0;
}

TEST(SimulatedLoggerPort, PowerUpSendsTheBannerOnlyToAListeningPort) {
    TLink link;
    link.Logger().PowerUp();
    // The banner is queued and arrives only when the clock moves.
    EXPECT_TRUE(link.Lines.empty()) << "bytes must not arrive inside the call";
    link.Time.Advance(5);
    ASSERT_EQ(link.Lines.size(), 1u);
    EXPECT_NE(link.Lines[0].find("Version"), std::string::npos);
    EXPECT_EQ(link.Port.DeviceName(), "sim");

    link.Port.Close();
    link.Logger().PowerUp();
    link.Time.Advance(5);
    // With the port closed, a power-up sends nothing, and the banner is not held back for a later
    // open.
    EXPECT_EQ(link.Lines.size(), 1u);
}

// The data callback may close the port: pieces still queued must not follow.
TEST(SimulatedLoggerPort, ClosingInsideTheDataCallbackDropsWhatIsQueued) {
    TLink link;
    int deliveries = 0;
    link.Port.SetDataCallback([&](std::string_view) {
        ++deliveries;
        link.Port.Write("Q");
        link.Port.Close();
    });
    // Splits the next line into 3 pieces. The first piece's callback writes Q and closes the port,
    // so the other two pieces must never arrive, even after the port is reopened.
    link.Logger().SplitLines(1, 3);
    link.Send("G");
    link.Time.Advance(105);
    EXPECT_EQ(deliveries, 1);
    EXPECT_FALSE(link.Logger().IsSampling());
    ASSERT_TRUE(link.Port.Open());
    link.Time.Advance(500);
    EXPECT_EQ(deliveries, 1);
}

TEST(SimulatedLoggerPort, SamplesAtThePeriodWithACounterRisingAtThePushSpeed) {
    TLink link;
    link.Logger().SetMotion(TRigMotion::rmPushing);
    link.Send("T010");
    link.Send("G");
    // Ten 100 ms samples, plus 5 ms for the last one's bytes to be delivered.
    link.Time.Advance(1005);
    ASSERT_EQ(link.Lines.size(), 10u);
    for (std::size_t i = 0; i < link.Lines.size(); ++i) {
        const std::string& line = link.Lines[i];
        EXPECT_EQ(Separators(line), 12) << line;
        EXPECT_EQ(line.back(), '|');
        // 2 cm/s at 10 pulses per cm: 2 pulses per 100 ms line.
        EXPECT_EQ(Pulses(line), 2 * static_cast<std::int64_t>(i + 1)) << line;
        EXPECT_DOUBLE_EQ(LineTime(line), 0.1 * static_cast<double>(i + 1)) << line;
        // Field 10 stays 0 on every line.
        EXPECT_EQ(GetValueFromDigitiserLine(line, 10), 0);
    }
    // A loaded cone: the tip reads far above its unloaded offset.
    EXPECT_GT(GetValueFromDigitiserLine(link.Lines[0], 1), 100 * 1000);
    EXPECT_EQ(link.Logger().Commands(), (std::vector<std::string>{"T010", "G"}));
}

TEST(SimulatedLoggerPort, StopContinueAndRestart) {
    TLink link;
    link.Logger().SetMotion(TRigMotion::rmPushing);
    // Commands can run together in one write without separators.
    link.Send("T010G");
    link.Time.Advance(505);
    ASSERT_EQ(link.Lines.size(), 5u);

    link.Send("Q");
    link.Time.Advance(1000);
    EXPECT_EQ(link.Lines.size(), 5u) << "no lines after Q";
    EXPECT_FALSE(link.Logger().IsSampling());

    // Continue keeps counter and clock: the rig went on pushing meanwhile.
    link.Send("C");
    link.Time.Advance(105);
    ASSERT_EQ(link.Lines.size(), 6u);
    // Q was sent at 0.5 s and C at 1.5 s, so the next line is at 1.6 s and the counter reads 16 ×
    // 2 = 32 pulses.
    EXPECT_EQ(Pulses(link.Lines.back()), 32);
    EXPECT_DOUBLE_EQ(LineTime(link.Lines.back()), 1.6);

    link.Send("G");
    link.Time.Advance(105);
    ASSERT_EQ(link.Lines.size(), 7u);
    // G clears both the counter and the clock, so the first line again reads 2 pulses at 0.1 s.
    EXPECT_EQ(Pulses(link.Lines.back()), 2);
    EXPECT_DOUBLE_EQ(LineTime(link.Lines.back()), 0.1);
}

TEST(SimulatedLoggerPort, PeriodCommandsAndTheValve) {
    struct TCase {
        const char* Command;
        int PeriodMs;
    };
    for (const TCase& c :
         {TCase{"T005", 50}, TCase{"T025", 250}, TCase{"T000", 10}, TCase{"T999", 9990}}) {
        TLink link;
        link.Send(c.Command);
        EXPECT_EQ(link.Logger().SamplePeriodMs(), c.PeriodMs) << c.Command;
    }
    // Commands split over writes, with noise in between, still count.
    TLink link;
    link.Send("X");
    link.Send("1T0");
    // "X", "1T0" and "25?Z" still yield X1 and T025 across the writes, and "?Z" is ignored.
    link.Send("25?Z");
    EXPECT_TRUE(link.Logger().ValveOn());
    EXPECT_EQ(link.Logger().SamplePeriodMs(), 250);
    // The T that has no digits is dropped, and the X0 after it is still recognised.
    link.Send("TX0");
    EXPECT_FALSE(link.Logger().ValveOn());
    EXPECT_EQ(link.Logger().Commands(), (std::vector<std::string>{"X1", "T025", "X0"}));

    // A new period while sampling takes effect at once.
    link.Send("G");
    link.Time.Advance(255);
    EXPECT_EQ(link.Lines.size(), 1u);
    link.Send("T005");
    link.Time.Advance(101);
    // Two more lines arrive within 101 ms, so the 50 ms period applies without waiting for the
    // pending 250 ms sample.
    EXPECT_EQ(link.Lines.size(), 3u);
}

TEST(SimulatedLoggerPort, WrongBaudRateOrFramingGivesSilenceBothWays) {
    struct TCase {
        int Resolution;
        int WrongBaud;
    };
    for (const TCase& c : {TCase{kHighResolution, 9600}, TCase{kStandardResolution, 115200}}) {
        TLink link({.Resolution = c.Resolution});
        link.Port.SetBaudRate(c.WrongBaud);
        link.Send("T010G");
        link.Time.Advance(500);
        EXPECT_TRUE(link.Raw.empty());
        // At a mismatched rate the logger hears no commands, and the port receives no bytes
        // either.
        EXPECT_TRUE(link.Logger().Commands().empty()) << "commands were garbled";

        // A logger already streaming is not heard at the wrong rate either.
        link.Port.SetBaudRate(link.Logger().BaudRate());
        link.Send("G");
        link.Port.SetBaudRate(c.WrongBaud);
        link.Time.Advance(500);
        EXPECT_TRUE(link.Raw.empty());
        link.Port.SetBaudRate(link.Logger().BaudRate());
        link.Time.Advance(105);
        EXPECT_EQ(link.Lines.size(), 1u);
    }
    TLink link;
    // 7 data bits with even parity is enough of a mismatch to silence the link.
    link.Port.SetFraming({.DataBits = 7, .Parity = TParity::paEven});
    link.Send("G");
    link.Time.Advance(500);
    EXPECT_TRUE(link.Raw.empty());
}

TEST(SimulatedLoggerPort, ResolutionScalesTheCountsAndTheBaudRate) {
    TLink standard({.Resolution = kStandardResolution});
    TLink high({.Resolution = kHighResolution});
    EXPECT_EQ(standard.Logger().BaudRate(), 9600);
    EXPECT_EQ(high.Logger().BaudRate(), 115200);
    for (TLink* link : {&standard, &high}) {
        link->Logger().SetMotion(TRigMotion::rmPushing);
        link->Send("G");
        link->Time.Advance(105);
        ASSERT_EQ(link->Lines.size(), 1u);
    }
    const double standardTip = static_cast<double>(GetValueFromDigitiserLine(standard.Lines[0], 1));
    const double highTip = static_cast<double>(GetValueFromDigitiserLine(high.Lines[0], 1));
    // The counts scale by 1000/3, the same ratio as the 1000 and 3 counts-to-mV factors that
    // detection finds.
    EXPECT_NEAR(highTip / standardTip, 1000.0 / 3.0, 1.0);
    // The standard logger stays inside its 30,000-count scale.
    EXPECT_LT(standardTip, 30000.0);
}

TEST(SimulatedLoggerPort, WideLinesCarryTwentyFiveChannels) {
    TLink link({.WideLines = true});
    link.Logger().SetMotion(TRigMotion::rmPushing);
    link.Send("G");
    link.Time.Advance(305);
    ASSERT_EQ(link.Lines.size(), 3u);
    // On a wide line the counter is field 26 and the time fields are 28 and 29. Field 27 is zero,
    // like field 10 on a normal line.
    EXPECT_EQ(Separators(link.Lines[2]), 29);
    EXPECT_EQ(Pulses(link.Lines[2]), 6);
    EXPECT_DOUBLE_EQ(LineTime(link.Lines[2]), 0.3);
    EXPECT_EQ(GetValueFromDigitiserLine(link.Lines[2], 27), 0);
}

TEST(SimulatedLoggerPort, StandingPushingAndPullingTheRig) {
    TLink link;
    link.Send("G");
    link.Time.Advance(101);
    ASSERT_EQ(link.Lines.size(), 1u);
    const std::string standing = link.Lines.back();
    EXPECT_EQ(Pulses(standing), 0);

    // Motion changes on a sample boundary keep the counts exact.
    link.Time.Advance(99);
    link.Logger().SetMotion(TRigMotion::rmPushing);
    link.Time.Advance(3001); // 6 cm down
    EXPECT_EQ(Pulses(link.Lines.back()), 60);
    EXPECT_NEAR(link.Logger().DepthCm(), 6.0, 0.01);
    const std::string pushing = link.Lines.back();
    EXPECT_GT(GetValueFromDigitiserLine(pushing, 1), GetValueFromDigitiserLine(standing, 1));

    // Pulling back counts down, and stops when the cone is out.
    link.Time.Advance(99);
    // Motion again changes at a boundary, 3300 ms. One more pushing sample raises the count to 62,
    // and ten pulling samples then remove 20.
    link.Logger().SetMotion(TRigMotion::rmPulling);
    link.Time.Advance(1001);
    EXPECT_EQ(Pulses(link.Lines.back()), 62 - 20) << "the push went on to the boundary";
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(GetValueFromDigitiserLine(link.Lines.back(), ch),
                  GetValueFromDigitiserLine(standing, ch))
            << "unloaded offsets while pulling, channel " << ch;
    // The pull stops at the surface: the counter stops at 0 and the depth stays at 0.
    link.Time.Advance(5000);
    EXPECT_EQ(Pulses(link.Lines.back()), 0);
    EXPECT_DOUBLE_EQ(link.Logger().DepthCm(), 0.0);

    // A slower push.
    link.Time.Advance(99);
    // At 1 cm/s, ten 100 ms samples give 10 pulses.
    link.Logger().SetSpeed(1.0);
    link.Logger().SetMotion(TRigMotion::rmPushing);
    link.Time.Advance(1001);
    EXPECT_EQ(Pulses(link.Lines.back()), 10);
}

TEST(SimulatedLoggerPort, ReplaySendsTheFileLinesThenFallsSilent) {
    const auto path = std::filesystem::temp_directory_path() / "terravox_sim_replay.txt";
    {
        std::ofstream file(path, std::ios::binary);
        // The file starts with an LF and holds two CRLF-ended lines and a blank CRLF line. Only
        // the two data lines are replayed, and after them the logger falls silent.
        file << "\n1|2|3|4|5|6|7|8|10|0|1|50|\r\n11|12|13|14|15|16|17|18|20|0|1|60|\r\n\r\n";
    }
    TLink link;
    ASSERT_TRUE(link.Logger().LoadReplayFile(path.string()));
    // The file is removed straight after loading, so the later LoadReplayFile must fail.
    std::filesystem::remove(path);
    link.Send("G");
    link.Time.Advance(1000);
    ASSERT_EQ(link.Lines, (std::vector<std::string>{"1|2|3|4|5|6|7|8|10|0|1|50|",
                                                    "11|12|13|14|15|16|17|18|20|0|1|60|"}));
    link.Send("G");
    // A new G restarts the replay from its first line.
    link.Time.Advance(105);
    EXPECT_EQ(link.Lines.back(), "1|2|3|4|5|6|7|8|10|0|1|50|");
    EXPECT_FALSE(link.Logger().LoadReplayFile(path.string()));
}

TEST(SimulatedLoggerPort, FaultsAsTheReceiverMeetsThem) {
    TLink link;
    link.Send("G");
    link.Time.Advance(105);
    ASSERT_EQ(link.Lines.size(), 1u);

    // Garbage between lines: present on the wire, no LF, so no line from it.
    link.Logger().InjectGarbage();
    link.Time.Advance(100);
    // The 0xff garbage bytes reach the port but produce no line, and the next line still has its
    // 12 separators.
    EXPECT_NE(link.Raw.find('\xff'), std::string::npos);
    ASSERT_EQ(link.Lines.size(), 2u);
    EXPECT_EQ(Separators(link.Lines.back()), 12);

    // Split lines come in separate deliveries and join to the same line.
    const int before = link.Deliveries;
    link.Logger().SplitLines(2, 3);
    link.Time.Advance(200);
    // SplitLines(2, 3) cuts each of the next 2 lines into 3 deliveries, 6 in all.
    EXPECT_EQ(link.Deliveries - before, 6);
    ASSERT_EQ(link.Lines.size(), 4u);
    EXPECT_EQ(Separators(link.Lines[2]), 12);
    EXPECT_EQ(Separators(link.Lines[3]), 12);

    // Silence: the samples that fall due are lost, the clock runs on.
    link.Logger().SilenceFor(2000);
    link.Time.Advance(1900);
    EXPECT_EQ(link.Lines.size(), 4u);
    link.Time.Advance(200);
    ASSERT_EQ(link.Lines.size(), 5u);
    EXPECT_DOUBLE_EQ(LineTime(link.Lines[4]), 2.5);

    // A line without CR runs into the next one: the receiver sees one line
    // with both, which has the wrong separator count.
    const std::size_t count = link.Lines.size();
    link.Logger().OmitNextCarriageReturn();
    link.Time.Advance(200);
    ASSERT_EQ(link.Lines.size(), count + 1);
    // With the CR left out, the receiver joins two lines with the LF between them, giving 24
    // separators.
    EXPECT_EQ(Separators(link.Lines.back()), 24);
    EXPECT_NE(link.Lines.back().find('\n'), std::string::npos);

    // Cable break: every channel at the analogue-input level.
    link.Logger().SetCableBreak(true);
    link.Time.Advance(100);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(GetValueFromDigitiserLine(link.Lines.back(), ch), 2500 * 1000);
    link.Logger().SetCableBreak(false);
    link.Time.Advance(100);
    // Once the break is cleared, channel 1 returns below the break level.
    EXPECT_LT(GetValueFromDigitiserLine(link.Lines.back(), 1), 2480 * 1000);
}

TEST(SimulatedLoggerPort, PowerUpForgetsPeriodValveAndSampling) {
    TLink link;
    link.Send("T025X1G");
    // Sampling runs until 250 ms, so one line arrives before the power-up.
    link.Time.Advance(250);
    link.Logger().PowerUp();
    EXPECT_FALSE(link.Logger().IsSampling());
    EXPECT_FALSE(link.Logger().ValveOn());
    EXPECT_EQ(link.Logger().SamplePeriodMs(), 100);
    link.Time.Advance(1000);
    ASSERT_EQ(link.Lines.size(), 2u);
    // After the power-up the only further line is the banner, because sampling has stopped.
    EXPECT_NE(link.Lines[1].find("Version"), std::string::npos);
}

} // namespace
} // namespace terravox::loggersim
