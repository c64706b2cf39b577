// The cable check: all channels at mid-scale means the logger lost its cone.

#include "acquisition/CableCheck.h"

#include "base/EnumTraits.h"
#include "base/ManualTimeSource.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Records every show and hide call in order, plus the last title and message, so a test can
// compare the exact sequence the check produced.
class TRecordingCableView final : public ICableProblemView {
public:
    void ShowCableProblem(const std::string& title, const std::string& message) override {
        Calls.push_back("show");
        Title = title;
        Message = message;
    }
    void HideCableProblem() override { Calls.push_back("hide"); }

    std::vector<std::string> Calls;
    std::string Title;
    std::string Message;
};

// Members are initialized in declaration order, so the clock, state, context and view all exist
// before Check is built from them; the state starts at sdZeroValues, a state in which lines are
// examined.
struct TCableWorld {
    TManualTimeSource Time;
    TSoundingStateDoor State{TSoundingStates::sdZeroValues};
    TProcessContext Context;
    TRecordingCableView View;
    TCableCheck Check{Time, State, Context, View};
};

// Eight channels in mV at the context's resolution.
std::string MilliVolts(const std::array<double, 8>& mV, double countsPerMV = 1000.0) {
    // Each value becomes whole counts, truncated: 2500 mV at 1000 counts per mV gives "2500000|",
    // and the four fixed fields follow the eight channels.
    std::string line;
    for (const double v : mV)
        line += std::to_string(static_cast<std::int64_t>(v * countsPerMV)) + "|";
    return line + "1234|0|56|7|";
}

// All eight channels lie strictly between 2480 and 2520 mV; in ConeConnected two channels are far
// below that band.
const std::string MidScale = MilliVolts({2500, 2490, 2515, 2481, 2519, 2500, 2500, 2500});
const std::string ConeConnected = MilliVolts({12, 3, 2500, 2500, 2500, 2500, 2500, 2500});

TEST(CableCheck, AllChannelsStrictlyInsideMidScaleShowTheWarning) {
    struct TCase {
        const char* Name;
        std::string Line;
        double CountsPerMV;
        bool Shown;
    };
    // At resolution 3.0, 2490 mV is written as 7470 counts and read back as 2490 mV, so the band
    // is judged in mV and not in counts; 2480 and 2520 count as outside, and a zero resolution or
    // a line with fewer than eight channels hides.
    const std::vector<TCase> cases = {
        {"all inside", MidScale, 1000.0, true},
        {"standard resolution", MilliVolts({2500, 2490, 2515, 2481, 2519, 2500, 2500, 2500}, 3.0),
         3.0, true},
        {"one at 2520", MilliVolts({2500, 2500, 2500, 2500, 2500, 2500, 2500, 2520}), 1000.0,
         false},
        {"one at 2480", MilliVolts({2480, 2500, 2500, 2500, 2500, 2500, 2500, 2500}), 1000.0,
         false},
        {"cone connected", ConeConnected, 1000.0, false},
        {"line too short", "2500000|2500000|", 1000.0, false},
        {"no resolution", MidScale, 0.0, false},
    };
    for (const auto& c : cases) {
        TCableWorld w;
        w.Context.CountsTo_mV = c.CountsPerMV;
        // Moving the clock by the interval makes the first tick due, so the one line is examined.
        w.Time.Advance(TCableCheck::CheckIntervalMs);
        w.Check.CheckCableProblem(c.Line);
        EXPECT_EQ(w.View.Calls, std::vector<std::string>{c.Shown ? "show" : "hide"}) << c.Name;
    }
    TCableWorld w;
    w.Time.Advance(1000);
    w.Check.CheckCableProblem(MidScale);
    EXPECT_EQ(w.View.Title, "Cable problem!");
    EXPECT_EQ(w.View.Message,
              "Data logger switched to analog input.  No signals detected on input.");
}

TEST(CableCheck, AtMostOneLinePerSecondOnTheClock) {
    TCableWorld w;
    EXPECT_TRUE(w.Check.CheckCableProblemTimer().IsActive());
    w.Time.Advance(999);
    w.Check.CheckCableProblem(MidScale);
    EXPECT_TRUE(w.View.Calls.empty()) << "the first tick is a second after start";

    // At 1000 ms the tick is due; the second line in the same tick is skipped, so its hide never
    // appears.
    w.Time.Advance(1);
    w.Check.CheckCableProblem(MidScale);
    w.Check.CheckCableProblem(ConeConnected); // same second: not looked at
    EXPECT_EQ(w.View.Calls, std::vector<std::string>{"show"});

    // Lines at 100 ms for three seconds: one examined per tick.
    for (int line = 0; line < 30; ++line) {
        w.Time.Advance(100);
        w.Check.CheckCableProblem(ConeConnected);
    }
    EXPECT_EQ(w.View.Calls, (std::vector<std::string>{"show", "hide", "hide", "hide"}));
}

TEST(CableCheck, RunsFromTheZeroReadingBeforeToTheZeroReadingAfterTheTest) {
    for (std::size_t i = 0; i < EnumCount<TSoundingStates>; ++i) {
        const auto state = static_cast<TSoundingStates>(i);
        TCableWorld w;
        w.State.SetSoundingState(state);
        w.Time.Advance(1000);
        w.Check.CheckCableProblem(MidScale);
        const bool checked =
            state >= TSoundingStates::sdZeroValues && state <= TSoundingStates::sdZeroValuesEnd;
        EXPECT_EQ(w.View.Calls.size(), checked ? 1u : 0u) << i;
        // Outside those states the tick stays pending for the first line inside.
        w.State.SetSoundingState(TSoundingStates::sdZeroValues);
        // Inside the range the earlier call already used the tick, so this call in the same second
        // adds nothing; outside it, the tick was still pending and this call uses it, so there is
        // one call either way.
        w.Check.CheckCableProblem(MidScale);
        EXPECT_EQ(w.View.Calls.size(), 1u) << i;
    }
    // Recording is inside the range: a cone lost during the push is reported.
    TCableWorld w;
    // sdStarted falls inside the compared range, so a mid-scale line during recording still shows
    // the warning.
    w.State.SetSoundingState(TSoundingStates::sdStarted);
    w.Time.Advance(1000);
    w.Check.CheckCableProblem(MidScale);
    EXPECT_EQ(w.View.Calls, std::vector<std::string>{"show"});
}

} // namespace
} // namespace terravox
