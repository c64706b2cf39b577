/*
 * Tests a serial port wrapper that forwards to a replaceable device. Listeners and line settings
 * set on the wrapper reach whichever device is installed, whether they were set before or after it
 * came. A fake device lets each test inject received bytes, errors and drain events and read back
 * what was written. After a replacement the wrapper stays closed until Open is called again.
 */
#include "acquisition/SwitchableSerialPort.h"

#include "FakeSerialPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace terravox {
namespace {

using testing::TFakeSerialPort;

// What the listeners of the port see, wherever the bytes come from.
struct TListener {
    std::string Data;
    int Errors = 0;
    int Drained = 0;
    // Records bytes in arrival order and counts each error and drain event that reaches the
    // wrapper's callbacks.
    void Listen(ISerialPort& port) {
        port.SetDataCallback([this](std::string_view bytes) { Data.append(bytes); });
        port.SetErrorCallback([this](const TSerialError&) { ++Errors; });
        port.SetDrainedCallback([this] { ++Drained; });
    }
};

TEST(SwitchableSerialPort, ANewDeviceTakesOverTheListenersAndTheLineSettings) {
    auto owned = std::make_unique<TFakeSerialPort>();
    // The raw pointer lets the test drive the fake after ownership moves into the wrapper.
    TFakeSerialPort* first = owned.get();
    TSwitchableSerialPort port(std::move(owned));
    TListener listener;
    listener.Listen(port);
    port.SetBaudRate(1200);
    port.SetFraming(TSerialFraming{7, TParity::paNone, TStopBits::sbOne});
    ASSERT_TRUE(port.Open());
    // This byte from the first device stays with the listener, so the later check expects "ab"
    // across both devices.
    first->Receive("a");

    auto replacement = std::make_unique<TFakeSerialPort>();
    TFakeSerialPort* second = replacement.get();
    second->Device = "/dev/ttyUSB1";
    port.Replace(std::move(replacement));
    EXPECT_FALSE(port.IsOpen()) << "the new device waits for whoever opens it";
    EXPECT_EQ(second->BaudRate(), 1200);
    EXPECT_EQ(second->Framing(), (TSerialFraming{7, TParity::paNone, TStopBits::sbOne}));
    EXPECT_EQ(port.DeviceName(), "/dev/ttyUSB1");

    ASSERT_TRUE(port.Open());
    second->Receive("b");
    second->ReportError({});
    second->Drain();
    EXPECT_EQ(port.Write("Q"), 1U);
    EXPECT_EQ(second->Written, "Q");
    EXPECT_EQ(listener.Data, "ab");
    EXPECT_EQ(listener.Errors, 1);
    EXPECT_EQ(listener.Drained, 1);

    // A listener that goes away leaves nothing behind on the device.
    port.SetDataCallback(nullptr);
    second->Receive("c");
    EXPECT_EQ(listener.Data, "ab");
}

TEST(SwitchableSerialPort, WithoutADeviceItNeverOpensAndTakesNothing) {
    TSwitchableSerialPort port;
    TListener listener;
    listener.Listen(port);
    port.SetBaudRate(4800);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    // Without a device, Write and OutputFree report zero and the name is empty, yet the baud rate
    // set earlier is still reported.
    EXPECT_EQ(port.Write("x"), 0U);
    EXPECT_EQ(port.OutputFree(), 0U);
    EXPECT_EQ(port.DeviceName(), "");
    EXPECT_EQ(port.BaudRate(), 4800);

    // A device chosen later gets what was set before it came.
    auto owned = std::make_unique<TFakeSerialPort>();
    TFakeSerialPort* device = owned.get();
    port.Replace(std::move(owned));
    EXPECT_EQ(device->BaudRate(), 4800);
    ASSERT_TRUE(port.Open());
    device->Receive("$GPGGA");
    EXPECT_EQ(listener.Data, "$GPGGA");

    // Chosen away again: the port is closed and cannot open.
    port.Replace(nullptr);
    EXPECT_FALSE(port.Open());
}

} // namespace
} // namespace terravox
