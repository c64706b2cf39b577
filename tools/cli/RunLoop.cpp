/*
 * Implements the event loop with poll on POSIX systems. Each turn builds a pollfd list from the
 * watch map and sleeps until a descriptor is ready or the time source's next timer falls due. It
 * then passes readiness bits to the watchers and fires the due timers. On other systems the
 * constructor throws and the other members do nothing.
 */
#include "RunLoop.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)

#include <cerrno>
#include <poll.h>

namespace terravox::cli {

TRunLoop::TRunLoop(TRealTimeSource& time) : FTime(time) {}

TRunLoop::~TRunLoop() = default;

void TRunLoop::Watch(int fd, int events, TWatcher watcher) {
    FWatches[fd] = {events, std::move(watcher)};
}

void TRunLoop::Unwatch(int fd) {
    FWatches.erase(fd);
}

void TRunLoop::RunOnce(int maxWaitMs) {
    // A negative wait becomes 0, so poll returns at once. A nearer timer shortens the wait: 100 ms
    // with a timer due in 30 ms waits 30 ms.
    int waitMs = std::max(maxWaitMs, 0);
    if (const auto untilTimer = FTime.MsUntilNextTimer())
        waitMs = static_cast<int>(std::min<std::int64_t>(waitMs, *untilTimer));

    std::vector<pollfd> fds;
    fds.reserve(FWatches.size());
    for (const auto& [fd, watch] : FWatches) {
        short events = 0;
        if ((watch.Events & Readable) != 0)
            events = static_cast<short>(events | POLLIN);
        if ((watch.Events & Writable) != 0)
            events = static_cast<short>(events | POLLOUT);
        fds.push_back({fd, events, 0});
    }
    const int ready = poll(fds.data(), static_cast<nfds_t>(fds.size()), waitMs);
    // EINTR is not treated as an error: ready is then negative, so no watcher runs, but the due
    // timers still fire.
    if (ready < 0 && errno != EINTR)
        throw std::runtime_error("waiting for the serial port failed");
    for (const pollfd& entry : fds) {
        if (ready <= 0 || entry.revents == 0)
            continue;
        int readiness = 0;
        if ((entry.revents & POLLIN) != 0)
            readiness |= Readable;
        if ((entry.revents & POLLOUT) != 0)
            readiness |= Writable;
        if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            readiness |= Failed;
        // A watcher may unwatch itself or others: look each one up afresh.
        const auto found = FWatches.find(entry.fd);
        if (found == FWatches.end())
            continue;
        // The watcher is copied so that it stays alive even if it unwatches or replaces itself
        // while running.
        const TWatcher watcher = found->second.Watcher;
        if (watcher)
            watcher(readiness);
    }
    // Timers fire on every turn after the descriptors are served, whether or not poll timed out.
    FTime.FireDueTimers();
}

} // namespace terravox::cli

#else

namespace terravox::cli {

TRunLoop::TRunLoop(TRealTimeSource& time) : FTime(time) {
    throw std::runtime_error("recording in real time needs a POSIX system");
}
TRunLoop::~TRunLoop() = default;
void TRunLoop::Watch(int, int, TWatcher) {}
void TRunLoop::Unwatch(int) {}
void TRunLoop::RunOnce(int) {}

} // namespace terravox::cli

#endif
