#include "FakeSerialPort.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

// The double must behave like a port where tests lean on it: nothing moves
// while closed, and a full output buffer accepts part of a write.
TEST(FakeSerialPort, ClosedPortsNeitherSendNorDeliverAndFullBuffersCutWrites) {
    testing::TFakeSerialPort port;
    std::string received;
    port.SetDataCallback([&](std::string_view bytes) { received.append(bytes); });
    EXPECT_EQ(port.Write("G"), 0u);
    port.Receive("1|2|");
    EXPECT_TRUE(received.empty());

    ASSERT_TRUE(port.Open());
    port.OutputFreeBytes = 2;
    EXPECT_EQ(port.Write("T010"), 2u);
    EXPECT_EQ(port.Written, "T0");
    int drained = 0;
    port.SetDrainedCallback([&] { ++drained; });
    port.Drain();
    EXPECT_EQ(drained, 1);
    EXPECT_EQ(port.Write("10"), 2u);
    EXPECT_EQ(port.Written, "T010");
    port.Receive("1|2|");
    EXPECT_EQ(received, "1|2|");

    port.CanOpen = false;
    port.Close();
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
}

} // namespace
} // namespace terravox
