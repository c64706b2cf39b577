// The zero page on the simulated logger: live values of the standing cone,
// the ten-sample reading before the test through the link's routing, and its
// acceptance, all on the manual clock.

#include "SimulatedLoggerPort.h"
#include "SimulatedRigSupport.h"
#include "SoilProfile.h"

#include "../acquisition/ZeroPageTestSupport.h"
#include "ScriptedPrompts.h"
#include "acquisition/AcquisitionLines.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/ZeroPage.h"
#include "acquisition/ZeroReading.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace terravox {
namespace {

// The port is set to the baud rate the simulated logger reports before it is opened, so the link
// and the logger run at the same rate.
TEST(SimulatedZeroReading, StandingConeIsShownThenReadAndAccepted) {
    TManualTimeSource time;
    loggersim::TSimulatedLoggerPort port(time, {});
    port.SetBaudRate(port.Logger().BaudRate());
    ASSERT_TRUE(port.Open());
    testing::TScriptedPrompts prompts;
    testing::TCountingLinkView linkView;
    TSoundingStateDoor state{TSoundingStates::sdInfo};
    TProcessContext context;
    TAppSettings settings;
    TLoggerLinkSeams seams{port, time, prompts, linkView, state, context, settings};
    TDigitiserHiddenForm link(seams);
    TDigitiserDepth depth(context, settings, time);
    TZeroSampleStore store;
    TAcquisitionLineHandlers handlers(link, depth, store);
    // The link hands each received line to the handlers, and the handlers reach the page through
    // SetZeroPage; both are set before the page starts, so lines sent while it runs reach the
    // store and the page.
    link.SetLineHandlers(&handlers);
    testing::TRecordingZeroView view;
    testing::TScriptedChooser chooser;
    TZeroPage page({view, prompts, chooser, link, store, state, settings, nullptr});
    handlers.SetZeroPage(&page);

    // The template sounding carries the tip signal that the accepted zero reading is written into,
    // as ZeroValue1Start_mv.
    TCpt templ(context);
    TSignal& tip = testing::AddLineCalibratedTip(templ);

    page.StartsdZeroValue(templ, "sdZeroValues");
    // Half a second on the manual clock lets the logger send live lines; from them the page fills
    // cell (1, 2) and a positive qc deviation.
    time.Advance(500);
    ASSERT_FALSE(view.Cell(1, 2).empty());
    // Channel 1's unloaded millivolts in the soil profile are what a standing cone reads, so they
    // are the zero the tip should get.
    const double offset = loggersim::TSoilProfile::Unloaded()[0];
    EXPECT_GT(page.Dev_qc_pr, 0.0);

    page.CalibrateButtonClick();
    // 1.5 s covers the ten samples: progress ends at 10 of 10 and the logger has stopped sampling.
    time.Advance(1500);
    EXPECT_TRUE(page.CalibrationReady());
    EXPECT_FALSE(port.Logger().IsSampling());
    EXPECT_EQ(view.Progress.back(), std::make_pair(10, 10));

    // The prompt is scripted before the acceptance shows it; Done then confirms that every
    // expected prompt came.
    prompts.Expect(TPromptKind::pkInformation, "Position the cone to ground level and press Ok.");
    EXPECT_TRUE(page.AcceptZeroReadingBefore(false));
    EXPECT_NEAR(tip.ZeroValue1Start_mv, offset, 0.5);
    EXPECT_FALSE(view.Cell(7, 2).empty());
    EXPECT_TRUE(prompts.Done());
}

} // namespace
} // namespace terravox
