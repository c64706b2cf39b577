#pragma once

// The machine a sounding was recorded on, as the exported files name it. The
// files travel by e-mail, so they carry a one-way hash of the machine's id,
// never the id itself.

#include <string>
#include <string_view>

namespace terravox {

class IMachineId {
public:
    virtual ~IMachineId() = default;
    // Eight upper-case hexadecimal digits.
    virtual std::string SoundingMachineId() const = 0;
};

// This machine: a hash of the operating system's machine id; "00000000" when
// the system has none.
class TSystemMachineId final : public IMachineId {
public:
    std::string SoundingMachineId() const override;
};

// Eight upper-case hexadecimal digits of a one-way hash of `id`.
std::string HashedMachineId(std::string_view id);

} // namespace terravox
