#pragma once

// Helpers shared by the sounding procedure's source files.

#include <exception>

namespace terravox {

// Sets a re-entry guard for a scope. The guard is cleared when the scope ends,
// or, for a guard that stays up after success, only when the scope ends by an
// error: a step that failed must be able to run again.
class TStepGuard {
public:
    enum class TRelease { rlAlways, rlOnFailure };

    explicit TStepGuard(bool& flag, TRelease release = TRelease::rlAlways)
        : FFlag(flag), FRelease(release), FExceptions(std::uncaught_exceptions()) {
        FFlag = true;
    }
    ~TStepGuard() {
        if (FRelease == TRelease::rlAlways || std::uncaught_exceptions() > FExceptions)
            FFlag = false;
    }
    TStepGuard(const TStepGuard&) = delete;
    TStepGuard& operator=(const TStepGuard&) = delete;

private:
    bool& FFlag;
    TRelease FRelease;
    int FExceptions;
};

} // namespace terravox
