/*
 * Checks how CreateLoggerPort picks a port: the name "sim" and a serial device number the machine
 * lacks both give a simulated logger, while a configured device path gives a real port that keeps
 * that path as its name.
 */
#include "app/LoggerPortFactory.h"

#include "base/ManualTimeSource.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(LoggerPortChoice, SimulatedOnRequestOrWithoutADeviceRealOtherwise) {
    testing::TestApp();
    TManualTimeSource time;

    const TLoggerPortChoice requested = CreateLoggerPort("sim", 1, 1000.0, time);
    EXPECT_TRUE(requested.Simulated);
    EXPECT_EQ(requested.Port->DeviceName(), "sim");

    // No machine has a 999th serial device.
    const TLoggerPortChoice none = CreateLoggerPort("", 999, 3.0, time);
    EXPECT_TRUE(none.Simulated);
    // A standard logger is simulated at its own baud rate.
    none.Port->SetBaudRate(9600);
    ASSERT_TRUE(none.Port->Open());
    std::string received;
    none.Port->SetDataCallback([&](std::string_view bytes) { received.append(bytes); });
    none.Port->Write("T010G");
    // Advancing the manual clock 250 ms gives the simulated logger time to answer the written
    // command; the test only requires "|\r" somewhere in the received bytes.
    time.Advance(250);
    EXPECT_NE(received.find("|\r"), std::string::npos);

    const TLoggerPortChoice configured = CreateLoggerPort("/tmp/logger-link", 1, 1000.0, time);
    EXPECT_FALSE(configured.Simulated);
    EXPECT_EQ(configured.Port->DeviceName(), "/tmp/logger-link");
}

} // namespace
} // namespace terravox
