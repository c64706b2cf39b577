/*
 * Turns the system's machine id into a short tag. The id gets a fixed prefix and is hashed with
 * SHA-256 through OpenSSL's EVP interface. The first four digest bytes become eight upper-case hex
 * digits, with "00000000" when there is no id or no digest.
 */
#include "base/MachineId.h"

#include "base/NumberText.h"
#include "base/TextFile.h"

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <optional>

namespace terravox {

std::string HashedMachineId(std::string_view id) {
    // A fixed prefix keeps the value apart from other programs' hashes of the
    // same id.
    const std::string input = "terravox-sounding-machine:" + std::string(id);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // A failed digest gives the same "00000000" as a machine without an id.
    if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length < 4)
        return "00000000";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

std::string TSystemMachineId::SoundingMachineId() const {
    // The first file holding a non-blank id wins; missing or blank files fall through to the next
    // one.
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes)
            continue;
        const std::string_view id = TrimBlanks(*bytes);
        if (!id.empty())
            return HashedMachineId(id);
    }
    return "00000000";
}

} // namespace terravox
