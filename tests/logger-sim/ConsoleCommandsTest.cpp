/*
 * Tests the operator console of the logger simulator: `RunConsoleCommand` parses one text line,
 * acts on a `TSimulatedLogger` and returns done, error or quit with a reply. A manual time source
 * drives the logger so that time only moves when the test advances it. The sink collects what the
 * logger sends, so that faults can be seen in the output. `ParseProgramArguments` turns
 * command-line options into options or an error text.
 */
#include "ConsoleCommands.h"
#include "base/ManualTimeSource.h"

#include <gtest/gtest.h>

namespace terravox::loggersim {
namespace {

// Commands run in sequence against one logger, so each step depends on the motion, speed and
// faults left by the steps before it.
TEST(ConsoleCommands, DriveTheRigAndTheFaults) {
    TManualTimeSource time;
    TSimulatedLogger logger(time, {});
    std::string sent;
    logger.SetSink([&](std::string_view bytes) { sent.append(bytes); });
    std::string reply;

    // Surrounding whitespace is ignored.
    EXPECT_EQ(RunConsoleCommand(logger, "  push ", reply), TConsoleResult::crDone);
    EXPECT_EQ(logger.Motion(), TRigMotion::rmPushing);
    EXPECT_EQ(RunConsoleCommand(logger, "speed 4", reply), TConsoleResult::crDone);
    // At 4 cm/s for 1000 ms of manual time the rig moves 4 cm, and the status below reports that
    // as 40 pulses, 10 per centimetre.
    time.Advance(1000);
    EXPECT_EQ(logger.PulseCount(), 40);
    EXPECT_EQ(RunConsoleCommand(logger, "pull", reply), TConsoleResult::crDone);
    EXPECT_EQ(logger.Motion(), TRigMotion::rmPulling);
    EXPECT_EQ(RunConsoleCommand(logger, "hold", reply), TConsoleResult::crDone);
    EXPECT_EQ(logger.Motion(), TRigMotion::rmHolding);
    EXPECT_EQ(RunConsoleCommand(logger, "status", reply), TConsoleResult::crDone);
    EXPECT_NE(reply.find("holding, depth 4.0 cm, pulses 40"), std::string::npos) << reply;
    EXPECT_EQ(RunConsoleCommand(logger, "t50 12.5", reply), TConsoleResult::crDone);
    EXPECT_EQ(logger.T50(), 12.5);
    // A negative T50 is refused and the earlier 12.5 is kept.
    EXPECT_EQ(RunConsoleCommand(logger, "t50 -1", reply), TConsoleResult::crError);
    EXPECT_EQ(logger.T50(), 12.5);

    EXPECT_EQ(RunConsoleCommand(logger, "fault cable", reply), TConsoleResult::crDone);
    EXPECT_TRUE(logger.CableBreak());
    EXPECT_EQ(RunConsoleCommand(logger, "fault cable off", reply), TConsoleResult::crDone);
    EXPECT_FALSE(logger.CableBreak());
    // The garbage fault is accepted and puts bytes on the sink at once, without any time passing.
    EXPECT_EQ(RunConsoleCommand(logger, "fault garbage", reply), TConsoleResult::crDone);
    EXPECT_FALSE(sent.empty());

    // Silence and split show on the next samples.
    sent.clear();
    // Sends a command byte to the logger before the faults below, so that their effect on the next
    // samples can be seen on the sink.
    logger.ReceiveCommandBytes("G");
    // A silence of 0.5 leaves the sink empty through the following 450 ms of manual time.
    EXPECT_EQ(RunConsoleCommand(logger, "fault silence 0.5", reply), TConsoleResult::crDone);
    time.Advance(450);
    EXPECT_TRUE(sent.empty());
    int pieces = 0;
    logger.SetSink([&](std::string_view) { ++pieces; });
    // A new sink counts calls instead of bytes, so that the split can be seen.
    EXPECT_EQ(RunConsoleCommand(logger, "fault split 1 4", reply), TConsoleResult::crDone);
    time.Advance(200);
    // Five sink calls are expected in the next 200 ms: four pieces from the split and one further
    // call.
    EXPECT_EQ(pieces, 4 + 1);

    // An empty line does nothing and is not an error.
    EXPECT_EQ(RunConsoleCommand(logger, "", reply), TConsoleResult::crDone);
    EXPECT_EQ(RunConsoleCommand(logger, "quit", reply), TConsoleResult::crQuit);
}

TEST(ConsoleCommands, RefuseWhatTheyDoNotUnderstand) {
    TManualTimeSource time;
    TSimulatedLogger logger(time, {});
    std::string reply;
    // Covers unknown commands, extra or missing arguments, non-numeric and negative numbers, a
    // zero split count, and a bad on/off word.
    for (const char* line :
         {"jump", "push now", "speed", "speed -1", "speed fast", "fault", "fault fire",
          "fault silence", "fault silence x", "fault split 0", "fault cable maybe"}) {
        EXPECT_EQ(RunConsoleCommand(logger, line, reply), TConsoleResult::crError) << line;
        EXPECT_FALSE(reply.empty()) << line;
    }
    // None of the refused lines may move the rig, so it is still standing.
    EXPECT_EQ(logger.Motion(), TRigMotion::rmStanding);
}

// A full set of options, then the defaults for each option left out, then lists that must be
// refused with an error text.
TEST(ConsoleCommands, ProgramArguments) {
    std::string error;
    const auto options = ParseProgramArguments(
        {"--link", "/tmp/x", "--resolution", "3", "--speed", "1.5", "--replay", "f.txt", "--wide"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->LinkPath, "/tmp/x");
    EXPECT_EQ(options->ReplayPath, "f.txt");
    EXPECT_EQ(options->Logger.Resolution, 3);
    EXPECT_DOUBLE_EQ(options->Logger.SpeedCmPerS, 1.5);
    EXPECT_TRUE(options->Logger.WideLines);

    // Only --link is required; resolution 1000 and 2 cm/s are the defaults.
    const auto defaults = ParseProgramArguments({"--link", "p"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->Logger.Resolution, 1000);
    EXPECT_DOUBLE_EQ(defaults->Logger.SpeedCmPerS, 2.0);

    // Refused lists: no --link, --link without a value, resolution 10 (while 3 and 1000 are
    // accepted), a negative speed and an unknown option.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                                {"--link"},
                                                {"--link", "p", "--resolution", "10"},
                                                {"--link", "p", "--speed", "-2"},
                                                {"--link", "p", "--port", "1"}}) {
        // The error is cleared first so that each case must set it again.
        error.clear();
        EXPECT_FALSE(ParseProgramArguments(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace terravox::loggersim
