#pragma once

// The cable check: a logger that lost its cone switches to its analogue input,
// and every channel then sits at mid-scale.

#include "acquisition/SoundingStates.h"

#include <memory>
#include <string>
#include <string_view>

namespace terravox {

class ITimeSource;
class ITimer;
class TProcessContext;

// The large warning shown on top of everything while the cable is suspect.
class ICableProblemView {
public:
    virtual ~ICableProblemView() = default;
    virtual void ShowCableProblem(const std::string& title, const std::string& message) = 0;
    virtual void HideCableProblem() = 0;
};

class TCableCheck {
public:
    static constexpr int CheckIntervalMs = 1000;
    static constexpr int ChannelCount = 8;
    // Mid-scale of the analogue input, exclusive bounds in mV.
    static constexpr double MidScaleLow_mV = 2480.0;
    static constexpr double MidScaleHigh_mV = 2520.0;

    // The timer starts at once and runs for the object's life. All must
    // outlive this object.
    TCableCheck(ITimeSource& time, const TSoundingStateDoor& SoundingStates,
                const TProcessContext& context, ICableProblemView& view);
    ~TCableCheck();
    TCableCheck(const TCableCheck&) = delete;
    TCableCheck& operator=(const TCableCheck&) = delete;

    // Every line that passed the receiver; at most one line per timer tick is
    // examined, and only around the zero readings and during the test.
    void CheckCableProblem(std::string_view AStr);
    // The zero page's buttons and the end of a sounding take the warning away.
    void HideCableProblem();

    const ITimer& CheckCableProblemTimer() const { return *FCheckCableProblemTimer; }

private:
    const TSoundingStateDoor& FSoundingStates;
    const TProcessContext& FContext;
    ICableProblemView& FView;
    std::unique_ptr<ITimer> FCheckCableProblemTimer;
    bool FCheckCableProblem = false;
};

} // namespace terravox
