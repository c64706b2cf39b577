#include "acquisition/SoundingStates.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

// Range checks compare ordinals, so a few anchors guard the order.
TEST(SoundingStates, KeepTheirOrdinals) {
    EXPECT_EQ(Ord(TSoundingStates::sdIdle), 0);
    EXPECT_EQ(Ord(TSoundingStates::sdGetFullScaleCounts), 6);
    EXPECT_EQ(Ord(TSoundingStates::sdStarted), 11);
    EXPECT_EQ(Ord(TSoundingStates::sdZeroValuesEnd), 16);
    EXPECT_EQ(Ord(TSoundingStates::sdEnd), 28);
    EXPECT_EQ(Ord(TSoundingStates::sdFileOpend), 33);
}

} // namespace
} // namespace terravox
