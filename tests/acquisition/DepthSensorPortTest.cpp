/*
 * Checks OpenDepthSensorPort against a fake serial port and scripted prompts, one case per
 * parameter set. Each case sets the GPS flag, the port number and whether the port can open, then
 * checks the return value, the port state, whether an open was tried, and that the expected error
 * box and no other prompt was shown.
 */
#include "acquisition/DepthSensorPort.h"

#include "FakeSerialPort.h"
#include "ScriptedPrompts.h"
#include "model/AppSettings.h"

#include <gtest/gtest.h>

namespace terravox::testing {
namespace {

// ExpectOpenTried is read from OpenCount; ExpectBox means exactly one error prompt with the fixed
// text.
struct TDepthSensorCase {
    bool UseGPS;
    int PortNumber;
    bool CanOpen;
    bool ExpectOpenTried;
    bool ExpectOpen;
    bool ExpectBox;
};

class DepthSensorPortTest : public ::testing::TestWithParam<TDepthSensorCase> {};

TEST_P(DepthSensorPortTest, OpensOnlyWhenAskedAndSaysSoWhenItCannot) {
    const TDepthSensorCase c = GetParam();
    TAppSettings settings;
    settings.UseGPS = c.UseGPS;
    settings.DepthSensor_port = c.PortNumber;
    TFakeSerialPort port;
    port.CanOpen = c.CanOpen;
    TScriptedPrompts prompts;
    if (c.ExpectBox)
        prompts.Expect(TPromptKind::pkError,
                       "Can not find the selected com port for the depth sensor");

    EXPECT_EQ(OpenDepthSensorPort(settings, port, prompts), c.ExpectOpen);
    EXPECT_EQ(port.IsOpen(), c.ExpectOpen);
    EXPECT_EQ(port.OpenCount > 0, c.ExpectOpenTried);
    // Done() confirms that the scripted prompts were used up.
    EXPECT_TRUE(prompts.Done());
}

INSTANTIATE_TEST_SUITE_P(Settings, DepthSensorPortTest,
                         ::testing::Values(
                             // GPS off or no port number: the port is left closed, silently.
                             TDepthSensorCase{false, 4, true, false, false, false},
                             TDepthSensorCase{true, 0, true, false, false, false},
                             TDepthSensorCase{true, 4, true, true, true, false},
                             // A port that will not open: closed, one box, and the load goes on.
                             TDepthSensorCase{true, 4, false, true, false, true}));

} // namespace
} // namespace terravox::testing
