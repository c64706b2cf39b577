// The simulated rig of the automated discontinuous cones: the stroke pattern
// as the logger lines carry it, and what the cones' machines make of it.

#include "SimulatedLogger.h"

#include "../model/CptTestSupport.h"
#include "acquisition/AutoDiscCones.h"
#include "acquisition/DigitiserDepth.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

// A run of lines with the same switch inputs: "C" cone only, "T" total only,
// "B" both, "-" neither, with the first and last pulse count.
struct TRun {
    std::string Inputs;
    long long From = 0;
    long long To = 0;
    bool operator==(const TRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRun& run) {
    return out << run.Inputs << " " << run.From << ".." << run.To;
}

// `seconds` of pushing on the manual clock with a cone of the given type.
std::vector<std::string> PushLines(TConeType coneType, int seconds) {
    TManualTimeSource time;
    loggersim::TSimulatedLogger logger(time, {});
    std::vector<std::string> lines;
    std::string pending;
    logger.SetSink([&](std::string_view bytes) {
        pending += bytes;
        for (auto end = pending.find('\r'); end != std::string::npos; end = pending.find('\r')) {
            const auto begin = pending.find_first_not_of('\n');
            lines.push_back(pending.substr(begin, end - begin));
            pending.erase(0, end + 1);
        }
    });
    TProcessContext context;
    TCpt cone(context);
    cone.ConeInformation().ConeType = coneType;
    logger.SetCone(loggersim::TConeResponse::ForCone(cone));
    logger.SetMotion(loggersim::TRigMotion::rmPushing);
    logger.ReceiveCommandBytes("G");
    time.Advance(seconds * 1000);
    return lines;
}

std::vector<TRun> Runs(const std::vector<std::string>& lines) {
    std::vector<TRun> runs;
    for (const std::string& line : lines) {
        const bool total = GetValueFromDigitiserLine(line, 3) <= TAutoDiscCones::kInputActiveMax;
        const bool cone = GetValueFromDigitiserLine(line, 4) <= TAutoDiscCones::kInputActiveMax;
        const std::string inputs = total && cone ? "B" : total ? "T" : cone ? "C" : "-";
        const long long pulses = GetValueFromDigitiserLine(line, 9);
        if (runs.empty() || runs.back().Inputs != inputs)
            runs.push_back({inputs, pulses, pulses});
        runs.back().To = pulses;
    }
    return runs;
}

TEST(StrokePattern, EachAutomatedConeHasItsOwnPattern) {
    const std::vector<TRun> doubleCone = Runs(PushLines(TConeType::ctDiscDoubleAuto, 30));
    ASSERT_GE(doubleCone.size(), 6u);
    EXPECT_EQ(std::vector<TRun>(doubleCone.begin(), doubleCone.begin() + 6),
              (std::vector<TRun>{{"C", 0, 40},
                                 {"-", 40, 40},
                                 {"T", 40, 40},
                                 {"B", 40, 240},
                                 {"C", 240, 280},
                                 {"-", 280, 280}}));

    const std::vector<TRun> frictionCone = Runs(PushLines(TConeType::ctDiscFrictionAuto, 30));
    ASSERT_GE(frictionCone.size(), 7u);
    EXPECT_EQ(std::vector<TRun>(frictionCone.begin(), frictionCone.begin() + 7),
              (std::vector<TRun>{{"C", 0, 30},
                                 {"T", 30, 40},
                                 {"C", 40, 90},
                                 {"-", 90, 90},
                                 {"T", 90, 90},
                                 {"B", 90, 290},
                                 {"C", 290, 320}}));

    // Any other cone pushes steadily: the counter moves on every line.
    const std::vector<std::string> electric = PushLines(TConeType::ctCompression, 5);
    ASSERT_GT(electric.size(), 40u);
    for (std::size_t i = 1; i < electric.size(); ++i)
        EXPECT_GT(GetValueFromDigitiserLine(electric[i], 9),
                  GetValueFromDigitiserLine(electric[i - 1], 9));
}

// The pattern through the machines as they are: every cycle of the friction
// cone reaches its sleeve stroke (the line past the fourth centimetre is
// total-only), so the sleeve friction gets its five centimetres.
TEST(StrokePattern, TheMachinesTakeEveryStrokeOfThePattern) {
    struct TCase {
        TConeType Cone;
        TMeasuringMethod Method;
        std::size_t Qc, Qt, Fs; // samples per cycle
        int CycleCm;
    };
    for (const TCase& c :
         {TCase{TConeType::ctDiscDoubleAuto, TMeasuringMethod::mmAutoDisc, 4, 20, 0, 24},
          TCase{TConeType::ctDiscFrictionAuto, TMeasuringMethod::mmAutoFrictionDisc, 3, 20, 6,
                29}}) {
        TProcessContext context;
        TAppSettings settings;
        settings.MeasuringMethod = c.Method;
        TManualTimeSource time;
        TCpt sounding(context);
        const TSignal& qc = testing::AddRaw(sounding, TSignalIdent::qc_a, TSignalSource::ch1);
        const TSignal& qt = testing::AddRaw(sounding, TSignalIdent::Qt_a, TSignalSource::ch1);
        // The double cone has no sleeve.
        const TSignal* fs =
            c.Fs == 0 ? nullptr
                      : &testing::AddRaw(sounding, TSignalIdent::fs_a, TSignalSource::ch1);
        TDigitiserDepth depth(context, settings, time);
        TAutoDiscCones machines(context, settings);
        depth.SetDiscConeDepth(&machines);
        depth.SetActiveWindow(&sounding, nullptr);
        depth.ResetSoundingVars();
        machines.InitDiscStateMachine(c.Method);

        // Three whole cycles at 2 cm/s with a line every 0.1 s, each segment
        // starting with a line where the head stands.
        const int seconds = (3 * c.CycleCm * 5 + 40) / 10 + 1;
        const std::vector<std::string> lines = PushLines(c.Cone, seconds);
        std::size_t fed = 0;
        for (const std::string& line : lines) {
            // The next cycle's cone stroke has begun.
            if (GetValueFromDigitiserLine(line, 9) > 3 * c.CycleCm * 10)
                break;
            depth.HandleDigtiserLine(line, 12);
            ++fed;
        }
        ASSERT_LT(fed, lines.size());
        EXPECT_EQ(qc.ValueList().size(), 3 * c.Qc);
        EXPECT_EQ(qt.ValueList().size(), 3 * c.Qt);
        if (fs != nullptr) {
            EXPECT_EQ(fs->ValueList().size(), 3 * c.Fs);
        }
        EXPECT_EQ(depth.Depth, 60.0f);
    }
}

} // namespace
} // namespace terravox
