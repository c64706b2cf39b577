#pragma once

#include "base/MachineId.h"

#include <string>

namespace terravox {

// A machine id that is the same on every machine, for files compared byte by byte.
class TFixedMachineId final : public IMachineId {
public:
    explicit TFixedMachineId(std::string id = "1A2B3C4D") : FId(std::move(id)) {}
    std::string SoundingMachineId() const override { return FId; }

private:
    std::string FId;
};

} // namespace terravox
