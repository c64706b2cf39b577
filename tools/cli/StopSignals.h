#pragma once

namespace terravox::cli {

// Catches SIGINT and SIGTERM while it exists, so a recording ends through the
// procedure's own stop instead of dying with its files half written; the
// destructor puts back what was there before. Needs POSIX; elsewhere the
// constructor throws std::runtime_error. One at a time.
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // A signal arrived since construction.
    bool Requested() const;
    // How many arrived since construction.
    int Count() const;
    // Becomes readable when a signal arrives, so a sleeping loop wakes at
    // once; -1 where there is no such descriptor.
    int WakeFd() const;
    // Empties the wake descriptor once the loop has woken.
    void ClearWake();
};

} // namespace terravox::cli
