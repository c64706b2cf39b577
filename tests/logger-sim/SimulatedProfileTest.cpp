/*
 * Tests the text profile format that the simulated logger can play back, and the rewrite of a
 * line's two time fields. It also tests playback through the program's own TLineReceiver. In
 * playback, a standing rig sends the zero line on every sample, and a pushing rig sends one data
 * line per sample with the logger's clock written in. When the data runs out the rig stands, and
 * the profile counts as finished only after one more sample.
 */
#include "SimulatedProfile.h"
#include "SimulatedLoggerPort.h"
#include "acquisition/DigitiserRoutines.h"
#include "base/ManualTimeSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace terravox::loggersim {
namespace {

TEST(SimulatedProfile, ReadsZeroAndDataLinesAndRefusesATextWithoutData) {
    std::string error;
    // CRLF, a lone CR and LF all end a line. Blank lines are skipped, spaces around a line are
    // trimmed, and a later "zero:" line replaces an earlier one.
    const auto profile = ParseSimulatedProfile("zero: 1|2|3|4|5|6|7|8|0|0|0|0|\r\n"
                                               "\r\n"
                                               "10|20|30|40|50|60|70|80|10|0|9|9|\n"
                                               "zero:  5|5|5|5|5|5|5|5|0|0|0|0|  \r"
                                               "11|21|31|41|51|61|71|81|20|0|9|9|",
                                               error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(profile->ZeroLine, "5|5|5|5|5|5|5|5|0|0|0|0|") << "the last zero line counts";
    EXPECT_EQ(profile->DataLines, (std::vector<std::string>{"10|20|30|40|50|60|70|80|10|0|9|9|",
                                                            "11|21|31|41|51|61|71|81|20|0|9|9|"}));

    // SilentAfterLines is empty unless the profile has a "silent after:" line.
    EXPECT_FALSE(profile->SilentAfterLines);
    const auto silent = ParseSimulatedProfile("silent after: 3\n1|2|3|4|5|6|7|8|0|0|0|0|", error);
    ASSERT_TRUE(silent) << error;
    EXPECT_EQ(silent->SilentAfterLines, 3);
    EXPECT_EQ(silent->DataLines.size(), 1u);

    // A value that is not a number is refused with an error naming the key. A text with no data
    // lines is refused. For a missing file, the error contains its path.
    EXPECT_FALSE(ParseSimulatedProfile("silent after: x\n1|2|3|4|5|6|7|8|0|0|0|0|", error));
    EXPECT_NE(error.find("silent after"), std::string::npos);
    EXPECT_FALSE(ParseSimulatedProfile("zero: 1|2|3|4|5|6|7|8|0|0|0|0|\n\n", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LoadSimulatedProfile("/nonexistent/profile.txt", error));
    EXPECT_NE(error.find("/nonexistent/profile.txt"), std::string::npos);
}

TEST(SimulatedProfile, ReplacesOnlyTheTwoTimeFields) {
    struct TCase {
        const char* Line;
        long long ElapsedMs;
        const char* Expected;
    };
    // WithLineTime rewrites the last two '|'-terminated fields as elapsed seconds and hundredths
    // and keeps any unterminated tail. For example, 61239 ms becomes 61|23, because the hundredths
    // are cut off rather than rounded. Text with fewer than two such fields comes back unchanged.
    const TCase cases[] = {
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", 61'239, "1|2|3|4|5|6|7|8|1234|0|61|23|"},
        {"1|2|3|4|5|6|7|8|1234|0|56|7|tail", 5, "1|2|3|4|5|6|7|8|1234|0|0|0|tail"},
        {"56|7|", 1'500, "1|50|"},
        {"7|", 1'500, "7|"},
        {"", 1'500, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithLineTime(c.Line, c.ElapsedMs), c.Expected) << c.Line;
}

// What the program's receiver would cut out of the port's bytes.
struct TProfileLink {
    explicit TProfileLink(TSimulatedProfile profile) : Port(Time, {}) {
        Port.SetBaudRate(Port.Logger().BaudRate());
        Port.SetDataCallback([this](std::string_view bytes) {
            Receiver.Receive(bytes, [this](const std::string& line) { Lines.push_back(line); });
        });
        EXPECT_TRUE(Port.Open());
        // In step with the logger from the first byte on.
        Receiver.ReceiverStates = TReceiverStates::recDIGWaitForLFeed;
        Port.Logger().SetProfile(std::move(profile));
    }
    // Returns the lines received so far and empties the list for the next check.
    std::vector<std::string> Take() { return std::exchange(Lines, {}); }

    TManualTimeSource Time;
    TSimulatedLoggerPort Port;
    TLineReceiver Receiver;
    std::vector<std::string> Lines;
};

TEST(SimulatedProfile, ZeroWhileStandingThenOneDataLinePerSampleAndThePushEnds) {
    const std::string zero = "5|5|5|5|5|5|5|5|0|0|0|0|";
    TProfileLink link(
        {zero,
         {"10|20|30|40|50|60|70|80|10|0|99|99|", "11|21|31|41|51|61|71|81|20|0|99|99|",
          "12|22|32|42|52|62|72|82|30|0|99|99|"}});
    TSimulatedLogger& logger = link.Port.Logger();
    // Sets a 100 ms period and starts sampling. The rig is standing, so every sample carries the
    // zero line.
    link.Port.Write("T010G");
    // Bytes reach the port a millisecond after the sample.
    link.Time.Advance(1005);
    EXPECT_EQ(link.Take(), std::vector<std::string>(10, zero));

    // The data lines carry the logger's clock since the last "G".
    link.Port.Write("G");
    logger.SetMotion(TRigMotion::rmPushing);
    link.Time.Advance(250);
    // The two data lines carry 0.10 s and 0.20 s in place of the file's 99|99, and their other
    // fields pass through unchanged.
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"10|20|30|40|50|60|70|80|10|0|0|10|",
                                                     "11|21|31|41|51|61|71|81|20|0|0|20|"}));
    link.Time.Advance(100);
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"12|22|32|42|52|62|72|82|30|0|0|30|"}));
    // Once the last data line is sent, the rig returns to standing without any call.
    EXPECT_EQ(logger.Motion(), TRigMotion::rmStanding);
    // Finished only once the rig has stood for a sample: the last data line
    // has reached the reader by then.
    EXPECT_FALSE(logger.ProfileFinished());
    link.Time.Advance(200);
    EXPECT_EQ(link.Take(), (std::vector<std::string>{zero, zero}));
    EXPECT_TRUE(logger.ProfileFinished());

    // Pushing again after the end sends no more data.
    logger.SetMotion(TRigMotion::rmPushing);
    link.Time.Advance(100);
    // After the profile has finished, pushing still yields only zero lines.
    EXPECT_EQ(link.Take(), std::vector<std::string>{zero});
}

TEST(SimulatedProfile, WithoutAZeroLineTheRigsUnloadedLineIsSent) {
    TProfileLink link({"", {"10|20|30|40|50|60|70|80|10|0|99|99|"}});
    link.Port.Write("T010G");
    link.Time.Advance(105);
    const std::vector<std::string> lines = link.Take();
    ASSERT_EQ(lines.size(), 1u);
    // With an empty zero line, standing samples carry the logger's own unloaded line body.
    EXPECT_EQ(lines[0], link.Port.Logger().MakeLineBody());
}

} // namespace
} // namespace terravox::loggersim
