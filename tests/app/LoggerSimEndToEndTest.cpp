// The real serial port against the simulated logger program on a
// pseudo-terminal: the logger detection finds a standard logger at 9600 baud
// after the 115200 probe, and the zero reading then receives its lines.

#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LoggerDetection.h"
#include "acquisition/LoggerLink.h"
#include "app/QtSerialPort.h"
#include "app/QtTimeSource.h"
#include "model/ProcessContext.h"

#include "QtTestApp.h"
#include "ScriptedPrompts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Pumps the Qt event loop in slices of at most 20 ms until done() holds or the deadline passes. It
// then evaluates done() once more, so a condition met during the last slice still counts; it
// returns false only on timeout.
bool ProcessUntil(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Records every logger text line and the last detection labels, and ignores zero-reading text, so
// the test can check what detection and the zero reading showed.
class TLinesView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& line) override { Lines.push_back(line); }
    void AppendZeroReadingText(const std::string& /*line*/) override {}
    void ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                             const std::string& comPort) override {
        Labels = {baudrate, fullScale, comPort};
    }
    std::vector<std::string> Lines;
    std::vector<std::string> Labels;
};

TEST(LoggerSimEndToEnd, DetectsAStandardLoggerAtItsBaudRateAndReceivesItsLines) {
    testing::TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("logger"));

    QProcess simulator;
    simulator.start(
        QStringLiteral(TERRAVOX_LOGGER_SIM_PROGRAM),
        {QStringLiteral("--link"), link, QStringLiteral("--resolution"), QStringLiteral("3")});
    ASSERT_TRUE(simulator.waitForStarted(5000));
    // The simulator creates the link file once its pseudo-terminal exists; if that does not happen
    // within 5 s, the simulator is killed and the test is skipped with its error output rather
    // than failed.
    if (!ProcessUntil([&] { return QFileInfo::exists(link); }, 5000)) {
        simulator.kill();
        GTEST_SKIP() << "no pseudo-terminal: " << simulator.readAllStandardError().toStdString();
    }

    TQtSerialPort port(link.toStdString());
    port.SetBaudRate(115200); // as stored for a high-resolution logger
    TQtTimeSource time;
    testing::TScriptedPrompts prompts;
    TLinesView view;
    TSoundingStateDoor state{TSoundingStates::sdInfo};
    TProcessContext context;
    TAppSettings settings;
    TLoggerLinkSeams seams{port, time, prompts, view, state, context, settings};
    TDigitiserHiddenForm digitiser(seams);
    bool zeroReadingStarted = false;
    // Runs when detection completes: it flags the hand-over, moves the state to sdZeroValues and
    // starts the digitiser's timed reading, which produces the lines the wait below counts.
    TLoggerDetection detection(seams, digitiser, [&] {
        zeroReadingStarted = true;
        state.SetSoundingState(TSoundingStates::sdZeroValues);
        digitiser.DigitiserStart100or50ms();
    });
    port.SetDataCallback([&](std::string_view bytes) { digitiser.DigitiserReceive(bytes); });

    // A 500 ms timer drives detection, calling DetectionTick only while the state lies between
    // sdCheckIfThereIsDataNow and sdGetFullScaleCounts. This relies on those detection states
    // being contiguous in the enum.
    auto mainTick = time.CreateTimer();
    mainTick->SetInterval(500);
    mainTick->SetCallback([&] {
        if (state.State() >= TSoundingStates::sdCheckIfThereIsDataNow &&
            state.State() <= TSoundingStates::sdGetFullScaleCounts)
            detection.DetectionTick();
    });
    ASSERT_TRUE(detection.StartDetection());
    mainTick->Start();

    // Waits up to 15 s for both the hand-over to the zero reading and at least five logger lines.
    EXPECT_TRUE(ProcessUntil([&] { return zeroReadingStarted && view.Lines.size() >= 5; }, 15000));
    mainTick->Stop();
    // Detection must have switched the port from the stored 115200 to 9600, and the simulator's
    // --resolution 3 must arrive as CountsTo_mV 3.0 and the full scale label 30.000.
    EXPECT_EQ(port.BaudRate(), 9600);
    EXPECT_EQ(context.CountsTo_mV, 3.0);
    ASSERT_EQ(view.Labels.size(), 3u);
    EXPECT_EQ(view.Labels[0], "Baudrate: 9600");
    EXPECT_EQ(view.Labels[1], "Full scale counts: 30.000");
    ASSERT_FALSE(view.Lines.empty());
    // The last line must contain exactly twelve '|' characters, so a truncated or merged line
    // fails.
    EXPECT_EQ(std::count(view.Lines.back().begin(), view.Lines.back().end(), '|'), 12);
    EXPECT_TRUE(prompts.Done());

    // The port is closed before "quit" goes to the simulator's standard input; a kill after 5 s
    // keeps a hung simulator from outliving the test. Its error output is read only after it ends.
    port.Close();
    simulator.write("quit\n");
    simulator.closeWriteChannel();
    if (!simulator.waitForFinished(5000))
        simulator.kill();
    // The simulator logs every command it understood; the 115200 probe was
    // never heard, the 9600 one was.
    const std::string log = simulator.readAllStandardError().toStdString();
    EXPECT_NE(log.find("command T010"), std::string::npos) << log;
    EXPECT_NE(log.find("command G"), std::string::npos) << log;
}

} // namespace
} // namespace terravox
