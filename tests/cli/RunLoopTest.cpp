/*
 * Exercises the real-time timer source, the run loop that waits on it, and the POSIX serial port,
 * using the live clock, a pipe and a pseudo-terminal. Each test builds a TRealTimeSource, hands it
 * to a TRunLoop, and turns the loop with RunOnce until the expected callback has run. Timers,
 * descriptor watches and the port's data and error callbacks all fire only from inside those
 * turns. The serial tests play the logger by reading and writing the pseudo-terminal's master side
 * while the port opens the slave path.
 */
#include "RunLoop.h"
#include "PosixSerialPort.h"
#include "RealTimeSource.h"
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace terravox::cli {
namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Turns the loop until `done` or a generous limit for a busy machine.
template <typename TDone> bool RunUntil(TRunLoop& loop, TDone done) {
    // The five-second deadline bounds a test whose awaited event never comes. Each turn is passed
    // 50, so done() is rechecked between short turns instead of after one long wait.
    const auto end = TClock::now() + 5s;
    while (!done() && TClock::now() < end)
        loop.RunOnce(50);
    // Re-evaluates done() rather than returning true, so running out of time reports failure to
    // the caller's ASSERT.
    return done();
}

TEST(RealTimeSource, TimersFireInDueOrderAndOneShotsOnce) {
    TRealTimeSource time;
    TRunLoop loop(time);
    std::vector<std::string> fired;
    auto late = time.CreateTimer();
    auto early = time.CreateTimer();
    auto periodic = time.CreateTimer();
    auto stopped = time.CreateTimer();
    late->SetInterval(60);
    late->SetSingleShot(true);
    late->SetCallback([&] { fired.push_back("late"); });
    early->SetInterval(20);
    early->SetSingleShot(true);
    early->SetCallback([&] { fired.push_back("early"); });
    periodic->SetInterval(25);
    periodic->SetCallback([&] {
        fired.push_back("periodic");
        // The periodic timer stops itself on its third firing. With intervals of 20, 25 and 60,
        // the firings fall at 20 (early), 25 and 50 (periodic), 60 (late) and 75 (periodic), which
        // is the order expected below.
        if (std::count(fired.begin(), fired.end(), "periodic") == 3)
            periodic->Stop();
    });
    stopped->SetInterval(1);
    stopped->SetCallback([&] { fired.push_back("stopped"); });
    late->Start();
    early->Start();
    periodic->Start();
    stopped->Start();
    // Stopped before any turn, the 1 ms timer must never fire, so "stopped" may not appear in
    // fired.
    stopped->Stop();

    // Five entries: the two one-shots plus three periodic firings.
    ASSERT_TRUE(RunUntil(loop, [&] { return fired.size() == 5; }));
    EXPECT_EQ(fired,
              (std::vector<std::string>{"early", "periodic", "periodic", "late", "periodic"}));
    EXPECT_FALSE(late->IsActive());
    EXPECT_FALSE(periodic->IsActive());
    // No timer is left running, so there is no next due time to report.
    EXPECT_FALSE(time.MsUntilNextTimer());
}

TEST(RealTimeSource, ATimerRestartedByItsCallbackWaitsForTheNextTurn) {
    TRealTimeSource time;
    int calls = 0;
    auto timer = time.CreateTimer();
    timer->SetInterval(0);
    timer->SetSingleShot(true);
    timer->SetCallback([&] {
        ++calls;
        // Restarting inside its own callback re-queues a zero-interval timer that is already due.
        // The single FireDueTimers call below must still run it only once.
        timer->Start();
    });
    timer->Start();
    time.FireDueTimers();
    EXPECT_EQ(calls, 1);
    // The restart leaves the timer queued for a later pass.
    EXPECT_TRUE(timer->IsActive());

    // Destroying a running timer takes it out of the queue.
    timer.reset();
    EXPECT_FALSE(time.MsUntilNextTimer());
    time.FireDueTimers();
    EXPECT_EQ(calls, 1);
}

TEST(RealTimeSource, NowFollowsTheWallClock) {
    TRealTimeSource time;
    // TDateTime counts in days, so one second is 1/86400 of a unit.
    constexpr double kSecond = 1.0 / 86400.0;
    EXPECT_NEAR(time.Now(), SystemNow(), 2 * kSecond);
    const TDateTime before = time.Now();
    usleep(30'000);
    // Thirty milliseconds of sleep must advance Now by at least 25 ms; the 5 ms margin allows for
    // clock granularity.
    EXPECT_GE(time.Now() - before, 0.025 * kSecond);
}

TEST(RunLoop, AWatchedDescriptorWakesTheLoopBeforeItsTimer) {
    TRealTimeSource time;
    TRunLoop loop(time);
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    int readiness = 0;
    // The callback consumes the byte and then unwatches, so this watch handles exactly one
    // readiness event.
    loop.Watch(fds[0], TRunLoop::Readable, [&](int ready) {
        readiness = ready;
        char byte = 0;
        ASSERT_EQ(read(fds[0], &byte, 1), 1);
        loop.Unwatch(fds[0]);
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    const auto start = TClock::now();
    // The 10 s wait is longer than the 5 s bound checked next, so passing shows that the readable
    // pipe, and not the timeout, ended the turn.
    loop.RunOnce(10'000);
    EXPECT_LT(TClock::now() - start, 5s);
    EXPECT_EQ(readiness, TRunLoop::Readable);

    // Unwatched: the next turn only waits.
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    readiness = 0;
    // The unread "y" stays in the pipe. No callback runs because the descriptor is no longer
    // watched.
    loop.RunOnce(1);
    EXPECT_EQ(readiness, 0);
    close(fds[0]);
    close(fds[1]);
}

// A pseudo-terminal stands in for the logger's cable: the test holds the
// logger's end.
class PosixSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The master is opened non-blocking so that ReadLoggerEnd returns once nothing is pending.
        // O_NOCTTY keeps it from becoming the test's controlling terminal.
        FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            GTEST_SKIP() << "this system has no pseudo-terminals";
        // The slave path is what the port under test opens, as it would open a real serial device.
        FSlave = ptsname(FMaster);
    }
    void TearDown() override {
        if (FMaster >= 0)
            close(FMaster);
    }
    // Reads until read returns 0 or -1. On the non-blocking master, an empty buffer ends the loop
    // instead of blocking.
    std::string ReadLoggerEnd() {
        std::string bytes;
        char buffer[256];
        for (ssize_t n; (n = read(FMaster, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }
    // The settings are read through the master; on a pseudo-terminal they reflect what the port
    // set on its slave side.
    speed_t LineSpeed() const {
        termios settings{};
        EXPECT_EQ(tcgetattr(FMaster, &settings), 0);
        return cfgetospeed(&settings);
    }

    int FMaster = -1;
    std::string FSlave;
};

TEST_F(PosixSerialPortTest, RawBytesBothWaysAtTheChosenBaudRate) {
    TRealTimeSource time;
    TRunLoop loop(time);
    TPosixSerialPort port(FSlave, loop);
    std::string received;
    std::vector<TSerialError> errors;
    port.SetDataCallback([&](std::string_view bytes) { received.append(bytes); });
    port.SetErrorCallback([&](const TSerialError& error) { errors.push_back(error); });
    port.SetBaudRate(115200);
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(LineSpeed(), B115200);
    EXPECT_EQ(port.DeviceName(), FSlave);

    // No echo, no CR/LF translation: the line arrives exactly as sent.
    const std::string line = "\n1|2|3|4|5|6|7|8|1234|0|56|7|\r";
    ASSERT_EQ(write(FMaster, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ASSERT_TRUE(RunUntil(loop, [&] { return received.size() >= line.size(); }));
    EXPECT_EQ(received, line);
    // A drained line is no lost device: the next line arrives too.
    ASSERT_EQ(write(FMaster, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ASSERT_TRUE(RunUntil(loop, [&] { return received.size() >= 2 * line.size(); }));
    EXPECT_EQ(received, line + line);
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(port.Write("T010G"), 5u);
    EXPECT_GT(port.OutputFree(), 0u);
    std::string commands;
    // The command bytes may arrive over several turns, so each check appends what has drained so
    // far.
    ASSERT_TRUE(RunUntil(loop, [&] { return (commands += ReadLoggerEnd()).size() >= 5; }));
    EXPECT_EQ(commands, "T010G");

    // The rate change is checked on the still-open port, so it must take effect without reopening.
    port.SetBaudRate(9600);
    EXPECT_EQ(LineSpeed(), B9600);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Once closed, the port accepts nothing and reports 0 bytes written.
    EXPECT_EQ(port.Write("Q"), 0u);
}

TEST_F(PosixSerialPortTest, RefusesWhatTheLineCannotDoAndReportsALostDeviceOnce) {
    TRealTimeSource time;
    TRunLoop loop(time);
    TPosixSerialPort missing("/nonexistent/ttyUSB9", loop);
    EXPECT_FALSE(missing.Open());
    TPosixSerialPort odd(FSlave, loop);
    // 12345 is not a standard termios rate, so Open must fail and leave the port closed.
    odd.SetBaudRate(12345);
    EXPECT_FALSE(odd.Open());
    EXPECT_FALSE(odd.IsOpen());

    TPosixSerialPort port(FSlave, loop);
    std::vector<TSerialError> errors;
    port.SetErrorCallback([&](const TSerialError& error) { errors.push_back(error); });
    ASSERT_TRUE(port.Open());
    // Closing the master hangs up the slave the port holds. FMaster is set to -1 so that TearDown
    // does not close it a second time.
    close(FMaster);
    FMaster = -1;
    ASSERT_TRUE(RunUntil(loop, [&] { return !errors.empty(); }));
    // Five more turns after the first error show that the hang-up is not reported again.
    for (int turn = 0; turn < 5; ++turn)
        loop.RunOnce(10);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Kind, TSerialError::TKind::LineError);
}

} // namespace
} // namespace terravox::cli
