// An automated double cone through the procedure as the program builds it:
// the machine chosen and initialised at the start, the strokes of the
// simulated rig, a logger restart during the push, and the check file at the
// end.

#include "ProcedureTestSupport.h"

#include "acquisition/AutoDiscCones.h"
#include "base/TextFile.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TProcedureWorld;

std::vector<std::string> Lines(const std::filesystem::path& path) {
    return ReadTextLines(path).value_or(std::vector<std::string>{});
}

// What the window would show at the end of each line.
struct TRecordingAutoDiscView final : IAutoDiscView {
    void ShowAutoDiscState(const std::string& state, const std::string& stroke) override {
        Shown.push_back(state + "|" + stroke);
    }
    bool Saw(const std::string& text) const {
        return std::find(Shown.begin(), Shown.end(), text) != Shown.end();
    }
    std::vector<std::string> Shown;
};

TEST(AutoDiscProcedure, DoubleConeStrokesGiveTheLogAndTheCheckFile) {
    TProcedureWorld w;
    // The tip's load cell read as the cone and as the total force.
    w.Qc->SignalIdent = TSignalIdent::qc_a;
    TSignal& qt = testing::AddLineCalibratedTip(w.CurrentCPT);
    qt.SignalIdent = TSignalIdent::Qt_a;
    qt.CalcMethod = TCalcMethod::calcm105;
    w.CurrentCPT.ConeInformation().ConeType = TConeType::ctDiscDoubleAuto;
    w.Port.Logger().SetCone(loggersim::TConeResponse::ForCone(w.CurrentCPT));
    w.MakeBuilt();
    TRecordingAutoDiscView view;
    w.Acquisition->DiscCones()->SetView(&view);
    ASSERT_NO_FATAL_FAILURE(w.RunToRecording());
    EXPECT_EQ(w.Settings.MeasuringMethod, TMeasuringMethod::mmAutoDisc);

    // Two strokes, then the logger restarts in the middle of the push.
    w.Port.Logger().SetMotion(loggersim::TRigMotion::rmPushing);
    w.Time.Advance(30000);
    w.Port.Logger().PowerUp();
    w.Time.Advance(3000);
    w.PushStopAndSave(10000);
    EXPECT_TRUE(w.Prompts.Script.Done());

    // The window follows each stroke centimetre by centimetre, and shows no
    // stroke while the rod string is pushed.
    for (const char* shown : {"da_qc_measurement|qc 0 cm", "da_qc_measurement|qc 1 cm",
                              "da_qc_measurement|qc 4 cm", "da_qc_toTotalChanged|", "da_qc_ToFar|"})
        EXPECT_TRUE(view.Saw(shown)) << shown;
    EXPECT_FALSE(view.Saw("da_qc_measurement|qc 5 cm"));

    const std::filesystem::path log =
        std::filesystem::path(w.CurrentCPT.FileName).replace_extension(".log");
    const std::vector<std::string> lines = Lines(log);
    const auto resets = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(" pmax = 0 Pulscount =  0 depth = ") != std::string::npos &&
               line.ends_with(" Reset digitiser");
    });
    EXPECT_EQ(resets, 1) << log;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("da_qc_ToFar  pmax = ");
    }));

    // One row per centimetre down to the deepest sample; the cone only where
    // a cone stroke was.
    const std::vector<std::string> chk = Lines(w.CurrentCPT.FileName + ".chk");
    ASSERT_GT(chk.size(), 3u + 40u);
    EXPECT_EQ(std::vector<std::string>(chk.begin(), chk.begin() + 3),
              (std::vector<std::string>{"Lengte,qc,Qt", "meter,MPa,kN", ""}));
    EXPECT_EQ(chk[3].substr(0, 5), "0.01,");
    const auto blankCone = std::count_if(chk.begin() + 3, chk.end(), [](const std::string& row) {
        return row.find(", ,") != std::string::npos;
    });
    EXPECT_GT(blankCone, 0);
    EXPECT_LT(blankCone, static_cast<long>(chk.size()) - 3);
}

} // namespace
} // namespace terravox
