#pragma once

#include <exception>

namespace terravox {

// Sets a flag (a re-entry guard) for the life of a scope. The flag is cleared
// when the scope ends, or, for a guard that stays up after success, only when
// the scope ends by an error: a step that failed must be able to run again.
class TScopedFlag {
public:
    enum class TRelease { rlAlways, rlOnFailure };

    explicit TScopedFlag(bool& flag, TRelease release = TRelease::rlAlways)
        : FFlag(flag), FRelease(release), FExceptions(std::uncaught_exceptions()) {
        FFlag = true;
    }
    ~TScopedFlag() {
        if (FRelease == TRelease::rlAlways || std::uncaught_exceptions() > FExceptions)
            FFlag = false;
    }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    bool& FFlag;
    TRelease FRelease;
    int FExceptions;
};

} // namespace terravox
