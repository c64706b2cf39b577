#pragma once

#include "RealTimeSource.h"

#include <functional>
#include <map>

namespace terravox::cli {

// A small event loop without a toolkit: it sleeps until a watched file
// descriptor has something or the next timer of the time source falls due,
// then runs what is ready. File descriptors need POSIX; elsewhere the
// constructor throws std::runtime_error.
class TRunLoop {
public:
    // Readiness bits handed to a watcher.
    static constexpr int Readable = 1;
    static constexpr int Writable = 2;
    // Hang-up or error on the descriptor.
    static constexpr int Failed = 4;

    using TWatcher = std::function<void(int ready)>;

    explicit TRunLoop(TRealTimeSource& time);
    ~TRunLoop();
    TRunLoop(const TRunLoop&) = delete;
    TRunLoop& operator=(const TRunLoop&) = delete;

    // Calls `watcher` whenever `fd` is ready for one of `events` (Readable,
    // Writable; Failed is always reported). One watcher per descriptor; a
    // second call replaces the first.
    void Watch(int fd, int events, TWatcher watcher);
    void Unwatch(int fd);

    // One turn: waits at most `maxWaitMs` (less when a timer falls due), then
    // serves the ready descriptors and fires the due timers.
    void RunOnce(int maxWaitMs);

private:
    struct TWatch {
        int Events = 0;
        TWatcher Watcher;
    };

    TRealTimeSource& FTime;
    std::map<int, TWatch> FWatches;
};

} // namespace terravox::cli
