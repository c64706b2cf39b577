/*
 * Tests the search for the logger on a fake serial port under a manual clock. The world ticks the
 * detection every 500 ms, but only while the sounding state is one of the three check states. From
 * there the detection probes at 115200 and then 9600 baud, takes the counts-to-millivolt factor
 * from the first line that arrives and waits for the full-scale step. Success shows three labels
 * and starts the zero reading through a counted callback. A silent logger, or a port that cannot
 * be opened, returns the operator to sdInfo with an error box.
 */
#include "acquisition/LoggerDetection.h"
#include "LoggerLinkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

using enum TSoundingStates;

// The two lines differ in the size of their first two fields; a high-resolution line sets
// CountsTo_mV to 1000 and a standard one to 3, whatever the baud rate.
const std::string HighResolutionLine = "1200345|-40000|3|4|5|6|7|8|0|0|1|2|";
const std::string StandardLine = "12003|-400|3|4|5|6|7|8|0|0|1|2|";

// A link and its detection, with the main tick of the procedure every 500 ms.
struct TDetectionWorld : testing::TLoggerLinkWorld {
    // The port starts closed so StartDetection must open it; Settings.Port 3 names the port COM3
    // in error boxes, while the labels show the device name.
    TDetectionWorld() {
        Port.Close();
        Settings.Port = 3;
        Port.Device = "/dev/ttyUSB1";
        State.SetSoundingState(sdInfo);
        MainTick->SetInterval(500);
        // In sdGetFullScaleCounts this tick does nothing, so that step ends only by a reply or by
        // its own timeout timer.
        MainTick->SetCallback([this] {
            if (State.State() == sdCheckIfThereIsDataNow ||
                State.State() == sdCheckbautrate115200 || State.State() == sdCheckbautrate9600)
                Detection.DetectionTick();
        });
        MainTick->Start();
    }

    int ZeroReadingsStarted = 0;
    TLoggerDetection Detection{Seams, Link, [this] { ++ZeroReadingsStarted; }};
    std::unique_ptr<ITimer> MainTick = Time.CreateTimer();
};

TEST(LoggerDetection, AHighResolutionLoggerStreamingAlreadyIsFoundOnTheFirstTick) {
    TDetectionWorld w;
    w.Port.SetBaudRate(115200);
    // A stale factor, which detection must overwrite.
    w.Context.CountsTo_mV = 3.0;
    // Starting at 200 puts the first main tick 300 ms after StartDetection.
    w.Time.Advance(200);
    ASSERT_TRUE(w.Detection.StartDetection());
    EXPECT_EQ(w.State.State(), sdCheckIfThereIsDataNow);
    EXPECT_EQ(w.Port.Written, "Q");
    w.Port.Receive(HighResolutionLine + "\r\n");

    w.Time.Advance(300); // first tick
    EXPECT_EQ(w.State.State(), sdGetFullScaleCounts);
    EXPECT_EQ(w.Context.CountsTo_mV, 1000.0);
    // Nothing beyond the first command is sent on entering the full-scale step.
    EXPECT_EQ(w.Port.Written, "Q");

    // The full-scale step times out exactly 500 ms after it began: no labels at 499, labels and
    // one zero reading at 500.
    w.Time.Advance(499);
    EXPECT_TRUE(w.View.Labels.empty());
    w.Time.Advance(1);
    EXPECT_EQ(w.View.Labels,
              (std::vector<std::string>{"Baudrate: 115200", "Full scale counts: 10.000.000",
                                        "COM port: /dev/ttyUSB1"}));
    EXPECT_EQ(w.ZeroReadingsStarted, 1);
    EXPECT_FALSE(w.Detection.GetFullscaleCountsTimeoutTimer().IsActive());
}

TEST(LoggerDetection, AStandardLoggerAt9600IsFoundAfterThe115200Probe) {
    TDetectionWorld w;
    w.Port.SetBaudRate(115200);
    ASSERT_TRUE(w.Detection.StartDetection()); // t = 0
    // With no data, the first tick at 500 moves to the 115200 probe, which writes further
    // commands.
    w.Time.Advance(500);
    EXPECT_EQ(w.State.State(), sdCheckbautrate115200);
    EXPECT_EQ(w.Port.BaudRate(), 115200);
    EXPECT_EQ(w.Port.Written, "QT010G");
    w.Time.Advance(1000);
    EXPECT_EQ(w.State.State(), sdCheckbautrate115200); // the probe still runs
    w.Time.Advance(500);                               // t = 2000: the probe ran out
    // After 1500 ms without a line the port is reopened at 9600 and the same probe commands are
    // sent again.
    EXPECT_EQ(w.State.State(), sdCheckbautrate9600);
    EXPECT_EQ(w.Port.BaudRate(), 9600);
    EXPECT_TRUE(w.Port.IsOpen());
    EXPECT_EQ(w.Port.Written, "QT010GT010G");

    w.Time.Advance(100);
    w.Port.Receive(StandardLine + "\r\n");
    // The line arrives at 2100 and the tick at 2500 finds it.
    w.Time.Advance(400);
    EXPECT_EQ(w.State.State(), sdGetFullScaleCounts);
    EXPECT_EQ(w.Context.CountsTo_mV, 3.0);
    w.Time.Advance(500);
    EXPECT_EQ(w.View.Labels,
              (std::vector<std::string>{"Baudrate: 9600", "Full scale counts: 30.000",
                                        "COM port: /dev/ttyUSB1"}));
    EXPECT_EQ(w.ZeroReadingsStarted, 1);
}

TEST(LoggerDetection, TheSimulatedLoggerShowsAsSimulatedNotAsACOMPort) {
    TDetectionWorld w;
    w.Port.Device = std::string(SimulatedDeviceName);
    w.Port.SetBaudRate(115200);
    ASSERT_TRUE(w.Detection.StartDetection());
    w.Port.Receive(HighResolutionLine + "\r\n");
    w.Time.Advance(1000);
    ASSERT_EQ(w.View.Labels.size(), 3u);
    EXPECT_EQ(w.View.Labels[2], "COM port: simulated");
}

TEST(LoggerDetection, ResolutionAt115200ComesFromTheLine) {
    TDetectionWorld w;
    ASSERT_TRUE(w.Detection.StartDetection());
    w.Time.Advance(500);
    ASSERT_EQ(w.State.State(), sdCheckbautrate115200);
    w.Port.Receive(StandardLine + "\r\n");
    w.Time.Advance(500);
    EXPECT_EQ(w.State.State(), sdGetFullScaleCounts);
    EXPECT_EQ(w.Context.CountsTo_mV, 3.0);
}

TEST(LoggerDetection, ASilentLoggerSendsTheOperatorBackToTheInformationPage) {
    TDetectionWorld w;
    ASSERT_TRUE(w.Detection.StartDetection());
    // The 9600 probe starts at 2000, after the 115200 probe, and runs until 3500.
    w.Time.Advance(3000);
    EXPECT_EQ(w.State.State(), sdCheckbautrate9600);
    // The box names COM3 from Settings.Port, not the device.
    w.Prompts.Expect(TPromptKind::pkError,
                     "The selected COM port: COM3 is available, but the logger is not "
                     "responding. Is the data logger switched on?");
    w.Time.Advance(500); // the 9600 probe ran out at 3500
    EXPECT_TRUE(w.Prompts.Done());
    EXPECT_EQ(w.State.State(), sdInfo);
    EXPECT_EQ(w.ZeroReadingsStarted, 0);
}

TEST(LoggerDetection, APortThatCannotBeOpenedKeepsTheInformationPage) {
    TDetectionWorld w;
    w.Port.CanOpen = false;
    w.Prompts.Expect(TPromptKind::pkError, "The selected COM port: COM3 ís not available");
    EXPECT_FALSE(w.Detection.StartDetection());
    EXPECT_TRUE(w.Prompts.Done());
    EXPECT_EQ(w.State.State(), sdInfo);
    EXPECT_EQ(w.Port.Written, "");
}

TEST(LoggerDetection, AReplyWithAnEqualsSignMovesOnWithoutTheTimeout) {
    TDetectionWorld w;
    w.Port.SetBaudRate(115200);
    ASSERT_TRUE(w.Detection.StartDetection());
    w.Port.Receive(HighResolutionLine + "\r\n");
    w.Time.Advance(500);
    ASSERT_EQ(w.State.State(), sdGetFullScaleCounts);
    // A reply holding '=' ends the full-scale step at once and goes to the zero-reading text.
    w.Port.Receive("Full scale=10000000\r\n");
    EXPECT_EQ(w.State.State(), sdStartZeroValuesBeforeTest);
    EXPECT_EQ(w.View.ZeroReadingText, std::vector<std::string>{"Full scale=10000000"});
    // The procedure starts the zero reading from here; the timeout must not.
    w.Time.Advance(1000);
    EXPECT_EQ(w.ZeroReadingsStarted, 0);
    EXPECT_TRUE(w.View.Labels.empty());
}

} // namespace
} // namespace terravox
