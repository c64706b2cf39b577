/*
 * Exercises the Qt-backed time source, serial port and message prompts on a real event loop.
 * ProcessUntil spins that loop until a condition holds, with a two-second limit. The serial tests
 * put a pseudo-terminal in place of the device and read or write its master side from the test.
 * The prompt tests queue a zero-delay timer before each blocking call, and that timer finds the
 * modal box and answers it.
 */
#include "app/QtPrompts.h"
#include "app/QtSerialPort.h"
#include "app/QtTimeSource.h"

#include "QtTestApp.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace terravox {
namespace {

// Runs the event loop until `done` or two seconds have passed.
bool ProcessUntil(const std::function<bool()>& done) {
    // Each turn handles events for at most 20 ms, so the deadline is checked at least that often.
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more after the loop, so a condition met on the last turn still
    // counts. False means the two seconds ran out.
    return done();
}

TEST(QtTimeSource, OneShotAndRepeatingTimersFireOnTheEventLoop) {
    testing::TestApp();
    TQtTimeSource time;
    int once = 0;
    int repeated = 0;
    auto oneShot = time.CreateTimer();
    oneShot->SetSingleShot(true);
    oneShot->SetInterval(10);
    oneShot->SetCallback([&] { ++once; });
    auto repeating = time.CreateTimer();
    repeating->SetInterval(5);
    repeating->SetCallback([&] { ++repeated; });
    oneShot->Start();
    repeating->Start();
    // With intervals of 10 and 5 ms, this needs the one-shot to fire and the repeating timer to
    // fire at least three times.
    ASSERT_TRUE(ProcessUntil([&] { return once == 1 && repeated >= 3; }));
    // After firing, the one-shot is inactive. The repeating timer stays active until Stop.
    EXPECT_FALSE(oneShot->IsActive());
    EXPECT_TRUE(repeating->IsActive());
    repeating->Stop();
    EXPECT_EQ(once, 1);
}

class PseudoTerminal {
public:
    // openpty fills in the slave's device name. If it fails, FPath stays empty, which the test
    // asserts against before using the terminal.
    PseudoTerminal() {
        char name[256] = {};
        if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) == 0) {
            FPath = name;
            // The test polls the master side between event-loop turns.
            fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
        }
    }
    // A descriptor still at -1 was never opened and is not closed.
    ~PseudoTerminal() {
        if (FMaster >= 0)
            close(FMaster);
        if (FSlave >= 0)
            close(FSlave);
    }
    // Copying is deleted so that each descriptor is closed only once.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Path() const { return FPath; }
    int Master() const { return FMaster; }

private:
    int FMaster = -1;
    int FSlave = -1;
    std::string FPath;
};

TEST(QtSerialPort, TalksToADeviceAtTheChosenSpeed) {
    testing::TestApp();
    PseudoTerminal pty;
    ASSERT_FALSE(pty.Path().empty());
    // The port opens the slave side by its path, just as it would open a real device.
    TQtSerialPort port(pty.Path());
    port.SetBaudRate(115200);
    std::string received;
    port.SetDataCallback([&](std::string_view bytes) { received.append(bytes); });
    ASSERT_TRUE(port.Open());

    // The speed is what the other side of the line sees.
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.Master(), &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B115200));

    // Write returns the number of bytes it accepted: 4 for "T010" and 1 for "G".
    EXPECT_EQ(port.Write("T010"), 4u);
    EXPECT_EQ(port.Write("G"), 1u);
    std::string sent;
    // The master side is non-blocking, so an empty read returns at once. The bytes are gathered
    // until both writes have arrived as one stream.
    ASSERT_TRUE(ProcessUntil([&] {
        char buffer[64];
        const ssize_t n = read(pty.Master(), buffer, sizeof buffer);
        if (n > 0)
            sent.append(buffer, static_cast<std::size_t>(n));
        return sent == "T010G";
    })) << sent;

    // A logger line written from the device side can reach the data callback in several chunks, so
    // the test waits for the full length.
    const std::string line = "\n1|2|3|4|5|6|7|8|1234|0|56|7|\r";
    ASSERT_EQ(write(pty.Master(), line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ASSERT_TRUE(ProcessUntil([&] { return received.size() >= line.size(); }));
    EXPECT_EQ(received, line);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Once the port is closed, Write accepts nothing and returns 0.
    EXPECT_EQ(port.Write("Q"), 0u);
}

TEST(QtSerialPort, RefusesDevicesThatCannotBeOpened) {
    testing::TestApp();
    EXPECT_FALSE(TQtSerialPort("/dev/terravox-no-such-device").Open());
    // A relative name would be taken as one under /dev.
    EXPECT_FALSE(TQtSerialPort("ttyS0").Open());
    // Given a non-empty path, the path is returned unchanged whatever the number. Given an empty
    // one, the result is empty.
    EXPECT_EQ(ResolveSerialDevice(3, "/tmp/logger-link"), "/tmp/logger-link");
    EXPECT_EQ(ResolveSerialDevice(0, ""), "");
}

TEST(QtPrompts, ShowsTheTextAndReturnsTheButtonChosen) {
    testing::TestApp();
    TQtPrompts prompts(nullptr);
    QString shownText;
    // Confirm blocks in the box's own event loop. This zero-delay timer runs inside that loop,
    // while the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(prompts.Confirm("Do you want to stop the CPT test?"));
    EXPECT_EQ(shownText, QStringLiteral("Do you want to stop the CPT test?"));

    // Closing the box without choosing a button makes Confirm return false.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(prompts.Confirm("Closed without an answer"));

    // "Skip" is a button of its own beside "Retry", and it is what it says.
    for (const char* choice : {"Retry", "Skip"}) {
        QTimer::singleShot(0, [choice] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) {
                // The '&' mnemonic markers are removed before comparing, so "&Retry" matches
                // "Retry".
                if (button->text().remove(QLatin1Char('&')) == QLatin1String(choice)) {
                    button->click();
                    return;
                }
            }
            // The box is closed so that RetryOrSkip returns instead of waiting for an answer.
            ADD_FAILURE() << "no button " << choice;
            box->close();
        });
        // Only the "Retry" button yields true.
        EXPECT_EQ(prompts.RetryOrSkip("The step failed"), std::string_view(choice) == "Retry")
            << choice;
    }
}

} // namespace
} // namespace terravox
