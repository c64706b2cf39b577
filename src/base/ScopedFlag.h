#pragma once

namespace terravox {

// Sets a flag for the life of a scope and clears it when the scope ends, also
// by an exception.
class TScopedFlag {
public:
    explicit TScopedFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TScopedFlag() { FFlag = false; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    bool& FFlag;
};

} // namespace terravox
