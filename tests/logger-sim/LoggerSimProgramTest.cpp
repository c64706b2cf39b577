/*
 * Runs the simulator program as a child process and talks to it as an operator and a serial client
 * would. `TRunningSimulator` spawns it with a pipe on its standard input as the console and
 * `--link` naming a path. The test waits for a symbolic link at that path, opens it as a raw
 * serial port and checks that the logger only answers at 115200 baud. It then sends a fault
 * through the console and checks that the link is gone once the program quits. Polling loops with
 * deadlines keep every wait bounded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace terravox::loggersim {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// The program as an operator runs it: a child process with a console pipe.
class TRunningSimulator {
public:
    // On any failure FPid stays -1, so Started() reports it and the destructor does nothing to a
    // process.
    explicit TRunningSimulator(const std::filesystem::path& link) {
        // A simulator that died must fail the test, not kill it on the next write.
        std::signal(SIGPIPE, SIG_IGN);
        // console[0] becomes the child's standard input and console[1] stays in the test as the
        // write end.
        int console[2] = {-1, -1};
        if (pipe(console) != 0)
            return;
        FConsole = console[1];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets the read end as stdin and drops its own copy of the write end, so closing
        // the test's end gives the child end-of-file.
        posix_spawn_file_actions_adddup2(&actions, console[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, console[1]);
        // The program path is a macro given at build time.
        const std::string program = TERRAVOX_LOGGER_SIM_PROGRAM;
        const std::string linkText = link.string();
        std::array<char*, 5> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--link"),
                                  const_cast<char*>(linkText.c_str()), const_cast<char*>("--wide"),
                                  nullptr};
        // The child starts with an empty environment.
        std::array<char*, 1> environment{nullptr};
        // posix_spawn returns an error number rather than setting errno; any non-zero result marks
        // the simulator as not started.
        if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(),
                        environment.data()) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The read end now belongs to the child only.
        close(console[0]);
    }
    // A simulator still running at the end is asked to quit, killed if it has not exited within 3
    // s, then reaped so it leaves no zombie.
    ~TRunningSimulator() {
        if (FPid > 0) {
            Say("quit\n");
            if (!WaitForExit(3s))
                kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        if (FConsole >= 0)
            close(FConsole);
    }
    TRunningSimulator(const TRunningSimulator&) = delete;
    TRunningSimulator& operator=(const TRunningSimulator&) = delete;

    // False when spawning failed or once WaitForExit has reaped the process.
    bool Started() const { return FPid > 0; }
    void Say(std::string_view text) {
        // Checks that the whole text went into the pipe; with SIGPIPE ignored, a dead reader gives
        // a failed write, not a crash.
        EXPECT_EQ(write(FConsole, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Polls without blocking every 10 ms until the child has exited or the limit passes.
    bool WaitForExit(std::chrono::milliseconds limit) {
        const auto end = TClock::now() + limit;
        while (TClock::now() < end) {
            int status = 0;
            // Reaping clears FPid so that the destructor neither signals nor waits for this
            // process again.
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                // Clean means a normal exit with status 0; a death by signal counts as not clean.
                ExitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool ExitedCleanly = false;

private:
    pid_t FPid = -1;
    int FConsole = -1;
};

// Raw mode passes bytes unchanged, without echo, line editing or CR/LF translation, and both
// directions get the same speed. It returns false if the port cannot be read or set.
bool SetSpeed(int fd, speed_t speed) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Everything that arrives within `limit`, or until `done` says enough.
template <typename TDone> std::string ReadFor(int fd, std::chrono::milliseconds limit, TDone done) {
    // Polls in 20 ms steps so that both the deadline and `done` are checked again between reads.
    std::string received;
    const auto end = TClock::now() + limit;
    // `done` is checked before each poll, so the read stops as soon as the received text is
    // enough.
    while (TClock::now() < end && !done(received)) {
        pollfd port{fd, POLLIN, 0};
        if (poll(&port, 1, 20) > 0 && (port.revents & POLLIN) != 0) {
            std::array<char, 256> buffer{};
            const ssize_t count = read(fd, buffer.data(), buffer.size());
            if (count > 0)
                received.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    return received;
}

// The first complete line (LF ... CR) of a stream.
std::string FirstLine(const std::string& stream) {
    // Text before the first LF may be the tail of a line already in progress, so it is skipped.
    const auto begin = stream.find('\n');
    if (begin == std::string::npos)
        return {};
    const auto end = stream.find('\r', begin);
    // Empty until a CR follows the LF; for "xx\nA|B\r" the result is "A|B".
    return end == std::string::npos ? std::string() : stream.substr(begin + 1, end - begin - 1);
}

TEST(LoggerSimProgram, ServesTheProtocolOnAPseudoTerminalAtItsOwnBaudRate) {
    // Named with the process id so that each test process uses its own path; any leftover from an
    // earlier run is removed first.
    const auto link =
        std::filesystem::temp_directory_path() / ("terravox-sim-test-" + std::to_string(getpid()));
    std::filesystem::remove(link);
    // Opening and closing one pseudo-terminal checks that the system has them, so the test can be
    // skipped rather than failed.
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    if (probe < 0)
        GTEST_SKIP() << "this system has no pseudo-terminals";
    close(probe);
    TRunningSimulator simulator(link);
    ASSERT_TRUE(simulator.Started());

    // The program creates the link some time after starting, so the test waits up to 5 s for it.
    const auto end = TClock::now() + 5s;
    while (!std::filesystem::exists(link) && TClock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    // Non-blocking, so reads in ReadFor never wait past a poll that reported data.
    const int port = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(port, 0);
    // At 9600 baud the high-resolution logger neither hears nor is heard.
    ASSERT_TRUE(SetSpeed(port, B9600));
    // A request sent at the wrong speed must bring no reply within 400 ms.
    ASSERT_EQ(write(port, "T010G", 5), 5);
    EXPECT_EQ(ReadFor(port, 400ms, [](const std::string&) { return false; }), "");

    ASSERT_TRUE(SetSpeed(port, B115200));
    ASSERT_EQ(write(port, "T010G", 5), 5);
    // Reads until one complete LF ... CR line has arrived, or 5 s pass.
    const std::string stream =
        ReadFor(port, 5s, [](const std::string& s) { return !FirstLine(s).empty(); });
    const std::string line = FirstLine(stream);
    // The wide line holds 29 separators, so 30 fields.
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 29) << stream;

    // The operator's console reaches the logger: a broken cable puts every
    // channel at the analogue-input level.
    simulator.Say("fault cable\n");
    // The console fault must show in the serial stream as a line whose first two fields are both
    // 2500000.
    const std::string broken = ReadFor(port, 5s, [](const std::string& s) {
        return s.find("\n2500000|2500000|") != std::string::npos;
    });
    EXPECT_NE(broken.find("\n2500000|2500000|"), std::string::npos) << broken;

    close(port);
    simulator.Say("quit\n");
    EXPECT_TRUE(simulator.WaitForExit(3s));
    EXPECT_TRUE(simulator.ExitedCleanly);
    // symlink_status also sees a dangling link, so this checks that the link itself was removed,
    // not only its target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)))
        << "the link goes with the program";
}

} // namespace
} // namespace terravox::loggersim
