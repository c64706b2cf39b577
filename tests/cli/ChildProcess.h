/*
 * Runs a program as a child process for CLI tests. TChildProcess spawns it with three pipes, and
 * Say writes to its standard input. Its standard output and error are gathered into Out and Err.
 * WaitForReport and WaitForExit poll both pipes in 20 ms steps until a text appears, the process
 * exits, or a time limit passes. The destructor kills and reaps a child that is still running and
 * closes the pipes.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace terravox::cli::testing {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// A program as a script runs it: its output streams read by the test, its
// standard input a console the test can type into.
class TChildProcess {
public:
    // words[0] must be a path, because posix_spawn does not search PATH. The environment entries
    // are NAME=value strings and are the child's whole environment.
    TChildProcess(std::vector<std::string> words, std::vector<std::string> environment) {
        // A child that died must fail the test, not kill it on the next write.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        // If a pipe cannot be made, the constructor returns with FPid still -1, so Started()
        // reports false.
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, in's read end becomes stdin and the write ends of out and err become
        // stdout and stderr. The ends the child does not use are closed so it holds none of its
        // own pipes open.
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        for (const int unused : {in[1], out[0], err[0]})
            posix_spawn_file_actions_addclose(&actions, unused);
        // The pointers point into words and environment, which only need to live through the
        // posix_spawn call.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends. Otherwise it would hold the write ends itself, and
        // its reads would never see end of file.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        FIn = in[1];
        FOut = out[0];
        FErr = err[0];
    }
    ~TChildProcess() {
        // SIGKILL followed by waitpid reaps the child, so no zombie is left. After WaitForExit has
        // reaped it, FPid is -1 and this step is skipped.
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        for (const int fd : {FIn, FOut, FErr})
            close(fd);
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    void Say(const std::string& text) const {
        EXPECT_EQ(write(FIn, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    bool Started() const { return FPid > 0; }
    void Signal(int signal) const { kill(FPid, signal); }

    // Reads the error stream until it holds `text` or the time is up.
    bool WaitForReport(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = TClock::now() + limit;
        // Drain blocks up to 20 ms waiting for data, so the loop does not spin.
        while (Err.find(text) == std::string::npos && TClock::now() < end)
            Drain(20);
        return Err.find(text) != std::string::npos;
    }
    // The exit status, or -1 when the process is still running at the limit
    // (or did not exit by itself).
    int WaitForExit(std::chrono::milliseconds limit) {
        const auto end = TClock::now() + limit;
        while (TClock::now() < end) {
            Drain(20);
            int status = 0;
            // WNOHANG returns at once while the child runs. After reaping, FPid is cleared, and a
            // last Drain(0) picks up output still waiting in the pipes.
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                Drain(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }

    std::string Out;
    std::string Err;

private:
    // Makes one poll over both pipes. Each ready pipe gets at most one read of up to 4096 bytes
    // per call, so callers loop. A read of 0 at end of file, or a failed read, appends nothing.
    void Drain(int waitMs) {
        std::array<pollfd, 2> fds{pollfd{FOut, POLLIN, 0}, pollfd{FErr, POLLIN, 0}};
        if (poll(fds.data(), fds.size(), waitMs) <= 0)
            return;
        std::array<char, 4096> buffer{};
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            const ssize_t count = read(fds[i].fd, buffer.data(), buffer.size());
            if (count > 0)
                (i == 0 ? Out : Err).append(buffer.data(), static_cast<std::size_t>(count));
        }
    }

    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    int FErr = -1;
};

} // namespace terravox::cli::testing
