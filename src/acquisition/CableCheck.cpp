/*
 * Watches logger lines for a lost cone. A one-second timer only raises a flag; the next line
 * passed to CheckCableProblem takes the flag down and is examined, but only while the sounding
 * state lies in the zero-readings range. When every channel reads strictly between the mid-scale
 * bounds, the view shows the cable warning; otherwise the warning is hidden. The timer runs from
 * construction until the destructor stops it.
 */
#include "acquisition/CableCheck.h"

#include "base/TimeSource.h"
#include "base/Translate.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"

namespace terravox {

TCableCheck::TCableCheck(ITimeSource& time, const TSoundingStateDoor& SoundingStates,
                         const TProcessContext& context, ICableProblemView& view)
    : FSoundingStates(SoundingStates), FContext(context), FView(view),
      FCheckCableProblemTimer(time.CreateTimer()) {
    FCheckCableProblemTimer->SetInterval(CheckIntervalMs);
    // The callback only sets a flag, and the next arriving line does the work, so a tick with no
    // line costs nothing.
    FCheckCableProblemTimer->SetCallback([this] { FCheckCableProblem = true; });
    FCheckCableProblemTimer->Start();
}

TCableCheck::~TCableCheck() {
    FCheckCableProblemTimer->Stop();
}

void TCableCheck::CheckCableProblem(std::string_view AStr) {
    using enum TSoundingStates;
    const TSoundingStates state = FSoundingStates.State();
    // The flag stays raised outside the zero-readings range, so the first line after entering it
    // is examined at once.
    if (state < sdZeroValues || state > sdZeroValuesEnd || !FCheckCableProblem)
        return;
    FCheckCableProblem = false;

    const double C = FContext.CountsTo_mV;
    // A zero or negative conversion factor counts as not mid-scale, and it also keeps the division
    // below from running.
    bool midScale = C > 0.0;
    // Stops at the first channel outside the band. 2500 mV on all eight channels shows the
    // warning, while 2520 mV on any one hides it, because both bounds are exclusive.
    for (int channel = 1; midScale && channel <= ChannelCount; ++channel) {
        const double mV = static_cast<double>(GetValueFromDigitiserLine(AStr, channel)) / C;
        midScale = mV > MidScaleLow_mV && mV < MidScaleHigh_mV;
    }
    if (midScale)
        FView.ShowCableProblem(tr("Cable problem!"),
                               tr("Data logger switched to analog input.  No signals detected "
                                  "on input."));
    else
        FView.HideCableProblem();
}

void TCableCheck::HideCableProblem() {
    FView.HideCableProblem();
}

} // namespace terravox
