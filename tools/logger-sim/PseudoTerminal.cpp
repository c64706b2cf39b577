/*
 * Opens a raw, non-blocking pseudo-terminal master and links its slave's name at a chosen path,
 * then reads and writes the master for the servers. The constructor opens, unlocks and sets up the
 * master before it makes the link, and closes the master again if any step throws. The destructor
 * removes the link only if it still points at this slave. SlaveOpen and SlaveBaudRate look at the
 * master to tell whether a program holds the slave, and at what rate; the servers check both
 * before passing bytes.
 */
#include "PseudoTerminal.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace terravox::loggersim {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct TSpeed {
    speed_t Code;
    int Baud;
};
// Only these eight rates are recognised; any other speed the program sets reads as 0.
constexpr std::array<TSpeed, 8> kSpeeds{{{B1200, 1200},
                                         {B2400, 2400},
                                         {B4800, 4800},
                                         {B9600, 9600},
                                         {B19200, 19200},
                                         {B38400, 38400},
                                         {B57600, 57600},
                                         {B115200, 115200}}};

} // namespace

TPseudoTerminal::TPseudoTerminal(const std::filesystem::path& linkPath) : FLink(linkPath) {
    // O_NOCTTY keeps the master from becoming this process's controlling terminal.
    FMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (FMaster < 0)
        ThrowErrno("posix_openpt");
    try {
        // The slave cannot be opened until grantpt and unlockpt both succeed.
        if (grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            ThrowErrno("grantpt/unlockpt");
        const int flags = fcntl(FMaster, F_GETFL);
        // Non-blocking, so Read and Write return at once and the caller's poll loop does not
        // stall.
        if (flags < 0 || fcntl(FMaster, F_SETFL, flags | O_NONBLOCK) != 0)
            ThrowErrno("fcntl");
        const char* name = ptsname(FMaster);
        if (name == nullptr)
            ThrowErrno("ptsname");
        FSlaveName = name;

        // Raw both ways: the logger's CR and LF must reach the program as sent.
        termios settings{};
        if (tcgetattr(FMaster, &settings) != 0)
            ThrowErrno("tcgetattr");
        cfmakeraw(&settings);
        if (tcsetattr(FMaster, TCSANOW, &settings) != 0)
            ThrowErrno("tcsetattr");

        std::error_code error;
        // Only an existing symbolic link is removed. A regular file stays, so create_symlink then
        // fails and the constructor throws.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(FLink, error)))
            std::filesystem::remove(FLink, error);
        std::filesystem::create_symlink(FSlaveName, FLink, error);
        if (error)
            throw std::runtime_error("cannot create the link " + FLink.string() + ": " +
                                     error.message());
    } catch (const std::runtime_error&) {
        // A throwing constructor gets no destructor call, so the master is closed here before the
        // error goes on.
        close(FMaster);
        throw;
    }
}

TPseudoTerminal::~TPseudoTerminal() {
    // Only our own link goes; someone may have replaced it meanwhile.
    std::error_code error;
    if (std::filesystem::read_symlink(FLink, error) == FSlaveName && !error)
        std::filesystem::remove(FLink, error);
    close(FMaster);
}

bool TPseudoTerminal::SlaveOpen() const {
    pollfd master{FMaster, POLLOUT, 0};
    // The zero timeout means the check never waits. POLLHUP on the master means no slave is open,
    // and a failed poll also counts as closed.
    return poll(&master, 1, 0) >= 0 && (master.revents & POLLHUP) == 0;
}

int TPseudoTerminal::SlaveBaudRate() const {
    termios settings{};
    if (tcgetattr(FMaster, &settings) != 0)
        return 0;
    // Only the output speed is read and compared.
    const speed_t speed = cfgetospeed(&settings);
    for (const TSpeed& known : kSpeeds)
        if (known.Code == speed)
            return known.Baud;
    return 0;
}

void TPseudoTerminal::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(FMaster, bytes.data(), bytes.size());
        // EINTR is retried; EAGAIN or any other failure drops the rest of `bytes`.
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string TPseudoTerminal::Read() {
    std::string result;
    std::array<char, 512> buffer{};
    for (;;) {
        // Loops until the terminal is drained, so one call returns everything that was waiting.
        const ssize_t count = read(FMaster, buffer.data(), buffer.size());
        if (count > 0) {
            result.append(buffer.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more; EIO: no program has the slave open.
        return result;
    }
}

} // namespace terravox::loggersim
