/*
 * Checks that the machine-id hash is eight upper-case hex digits and stays the same for the same
 * input. It must change after a one-character change and must not appear inside the raw id. The
 * last test checks that the running machine also yields such a value.
 */
#include "base/MachineId.h"

#include <gtest/gtest.h>

#include <cctype>

namespace terravox {
namespace {

bool IsEightUpperHexDigits(const std::string& text) {
    if (text.size() != 8)
        return false;
    // Casting to unsigned char keeps negative chars out of the ctype calls, and islower rejects
    // the a-f that isxdigit lets through.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

TEST(MachineId, IsAStableHashThatHidesTheId) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string hashed = HashedMachineId(id);
    EXPECT_TRUE(IsEightUpperHexDigits(hashed)) << hashed;
    EXPECT_EQ(hashed, HashedMachineId(id));
    EXPECT_NE(hashed, HashedMachineId("0123456789abcdef0123456789abcdee"));
    // No part of the raw id shows through.
    EXPECT_EQ(id.find(hashed), std::string::npos);
    EXPECT_NE(hashed, "01234567");
}

TEST(MachineId, ThisMachineGivesEightHexDigits) {
    EXPECT_TRUE(IsEightUpperHexDigits(TSystemMachineId().SoundingMachineId()));
}

} // namespace
} // namespace terravox
