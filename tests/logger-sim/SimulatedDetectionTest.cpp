/*
 * Runs the program's logger detection against each kind of simulated logger. It expects detection
 * to settle on that logger's counts-to-mV factor and baud rate. Each case builds a fresh manual
 * clock, port, link seams and hidden digitiser form, and routes the port's bytes into the form. It
 * then ticks detection every 500 ms of simulated time while the sounding state is within the
 * detection range, and stops once the zero-reading callback has fired.
 */
#include "SimulatedRigSupport.h"

#include "acquisition/LoggerDetection.h"

#include <gtest/gtest.h>

namespace terravox::testing {
namespace {

// The program tells the loggers apart by their unloaded counts; the simulated
// ones must look like the real ones on both line widths, or every value of a
// simulated sounding is off by a factor of 333.
TEST(SimulatedLoggerDetection, EachSimulatedLoggerIsFoundWithItsOwnResolution) {
    struct TCase {
        int Resolution;
        bool WideLines;
        double CountsTo_mV;
        int BaudRate;
    };
    for (const TCase c : {TCase{loggersim::kHighResolution, false, 1000.0, 115200},
                          TCase{loggersim::kHighResolution, true, 1000.0, 115200},
                          TCase{loggersim::kStandardResolution, false, 3.0, 9600}}) {
        SCOPED_TRACE(::testing::Message() << c.Resolution << (c.WideLines ? " wide" : ""));
        TManualTimeSource time;
        loggersim::TSimulatedLoggerConfig config;
        config.Resolution = c.Resolution;
        config.WideLines = c.WideLines;
        loggersim::TSimulatedLoggerPort port(time, config);
        TScriptedPrompts prompts;
        TCountingLinkView view;
        TSoundingStateDoor state{TSoundingStates::sdInfo};
        TProcessContext context;
        // Cleared so that the expected factor can only come from detection itself.
        context.CountsTo_mV = 0.0;
        TAppSettings settings;
        TLoggerLinkSeams seams{port, time, prompts, view, state, context, settings};
        TDigitiserHiddenForm link(seams);
        bool zeroReading = false;
        // The zero-reading callback marks success and moves the state to zero values. This takes
        // the state out of the ticked range and ends the loop.
        TLoggerDetection detection(seams, link, [&] {
            zeroReading = true;
            state.SetSoundingState(TSoundingStates::sdZeroValues);
        });
        port.SetDataCallback([&](std::string_view bytes) { link.DigitiserReceive(bytes); });

        ASSERT_TRUE(detection.StartDetection());
        // At most 20 ticks, which is 10 seconds of simulated time.
        for (int tick = 0; tick < 20 && !zeroReading; ++tick) {
            time.Advance(500);
            // Detection is ticked only while the state lies from sdCheckIfThereIsDataNow to
            // sdGetFullScaleCounts. This relies on the enum order.
            if (state.State() >= TSoundingStates::sdCheckIfThereIsDataNow &&
                state.State() <= TSoundingStates::sdGetFullScaleCounts)
                detection.DetectionTick();
        }
        EXPECT_TRUE(zeroReading);
        EXPECT_EQ(context.CountsTo_mV, c.CountsTo_mV);
        EXPECT_EQ(port.BaudRate(), c.BaudRate);
        // Every scripted prompt must have been answered by the end of detection.
        EXPECT_TRUE(prompts.Done());
    }
}

} // namespace
} // namespace terravox::testing
