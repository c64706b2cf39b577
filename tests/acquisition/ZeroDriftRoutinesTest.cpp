/*
 * Tests the zero-drift checks that compare each signal's zero readings with its channel
 * calibration. Before a test the start zero is measured against the calibration zero; during a
 * test the end zero against the start zero; both are taken as a percentage of the calibration
 * span. The check before a test warns above 2 % and lets Abort stop the test, while the one during
 * a test warns above 1 % and offers only OK. Helpers build signals with a channel calibration so
 * each test sets only a zero, a span and a reading.
 */
#include "acquisition/ZeroDriftRoutines.h"

#include "ScriptedPrompts.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using B = TPromptButton;

// A signal with its own channel calibration: zero `zero_mV`, span `span_mV`.
TSignal& AddCalibrated(TCpt& cpt, I ident, double zero_mV, double span_mV,
                       TCaltype caltype = TCaltype::ctLine) {
    // Gives the signal a single-channel TChanCal owning a fresh TChannelCal, then hands the signal
    // to the cpt and returns the reference the cpt keeps.
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = ident;
    signal->Caltype = caltype;
    auto dp = std::make_unique<TChanCal>();
    dp->ChannelCal.Own(std::make_unique<TChannelCal>());
    dp->ChannelCal.Get()->ZeroCalValue = zero_mV;
    dp->ChannelCal.Get()->CalValue = span_mV;
    signal->SetCalDataPoint(std::move(dp));
    return cpt.AddSignal(std::move(signal));
}

// Reaches the channel calibration that AddCalibrated created; the reference dynamic_cast throws
// std::bad_cast if the data point is not a TChanCal.
TChannelCal& CalOf(TSignal& s) {
    return *dynamic_cast<TChanCal&>(*s.CalDataPoint()).ChannelCal.Get();
}

const std::string AbortIgnore = "Press <Abort> to stop the test or <Ignore> to proceed.";

class ZeroDrift : public ::testing::Test {
protected:
    TProcessContext ctx;
    TCpt cpt{ctx};
    TScriptedPrompts prompts;
};

TEST_F(ZeroDrift, BeforeTestWarnsAboveTwoPercentAndAbortStopsTheTest) {
    TSignal& qc = AddCalibrated(cpt, I::qc, 1000.0, 100.0);
    struct TCase {
        float Start;
        const char* Warning; // nullptr: no box
        B Answer;
        bool Result;
    };
    // With calibration zero 1000 and span 100, a start of 1002.5 is 2.5 / 100 = 2.50 %; 997.5
    // gives the same figure, so the sign of the drift does not matter.
    const std::vector<TCase> cases = {
        {1001.9f, nullptr, B::pbOk, true},
        {1002.0f, nullptr, B::pbOk, true}, // exactly the limit passes
        {1002.5f, "Zero drift too high for qc (E): 2.50 %\n", B::pbAbort, false},
        {997.5f, "Zero drift too high for qc (E): 2.50 %\n", B::pbIgnore, true},
    };
    for (const TCase& c : cases) {
        qc.ZeroValue1Start_mv = c.Start;
        if (c.Warning != nullptr)
            prompts.Expect(TPromptKind::pkWarning, c.Warning + AbortIgnore, c.Answer);
        EXPECT_EQ(CheckZeroDrift(cpt, prompts), c.Result) << c.Start;
        EXPECT_TRUE(prompts.Done()) << c.Start;
    }
}

TEST_F(ZeroDrift, OneBoxListsEverySignalInItsOwnWords) {
    // Each figure is start zero over span: 10 / 200 = 5.00 % for qc_a, labelled qc (M); 30 / 1000
    // = 3.00 % for Qt.
    AddCalibrated(cpt, I::qc_a, 0.0, 200.0).ZeroValue1Start_mv = 10.0f;
    AddCalibrated(cpt, I::Qt, 0.0, 1000.0).ZeroValue1Start_mv = -30.0f;
    // Sleeve friction by subtraction: measured against the sleeve channel.
    auto fs = std::make_unique<TSignal>(ctx);
    fs->SignalIdent = I::fs_SubCone;
    auto subfs = std::make_unique<TChanSubfsCal>();
    subfs->Channel1Cal.Own(std::make_unique<TChannelCal>());
    subfs->Channel2Cal.Own(std::make_unique<TChannelCal>());
    subfs->Channel1Cal.Get()->CalValue = 10000.0;
    // The subtraction signal takes zero and span from its second channel: (62 - 50) / 400 = 3.00
    // %, reported as fs.
    subfs->Channel2Cal.Get()->ZeroCalValue = 50.0;
    subfs->Channel2Cal.Get()->CalValue = 400.0;
    fs->SetCalDataPoint(std::move(subfs));
    cpt.AddSignal(std::move(fs)).ZeroValue1Start_mv = 62.0f;
    // u2 drifts 3 / 100 = 3.00 %; the box lists qc, fs, Qt and then u, not the order in which the
    // signals were added.
    AddCalibrated(cpt, I::u2, 0.0, 100.0).ZeroValue1Start_mv = 3.0f;

    // Pore pressure belongs to a test of type TE2 only.
    cpt.Test_type = "TE1";
    prompts.Expect(TPromptKind::pkWarning,
                   "Zero drift too high for qc (M): 5.00 %\n"
                   "Zero drift too high for fs: 3.00 %\n"
                   "Zero drift too high for Qt: 3.00 %\n" +
                       AbortIgnore,
                   B::pbIgnore);
    EXPECT_TRUE(CheckZeroDrift(cpt, prompts));
    cpt.Test_type = "TE2";
    prompts.Expect(TPromptKind::pkWarning,
                   "Zero drift too high for qc (M): 5.00 %\n"
                   "Zero drift too high for fs: 3.00 %\n"
                   "Zero drift too high for Qt: 3.00 %\n"
                   "Zero drift too high for u: 3.00 %\n" +
                       AbortIgnore,
                   B::pbAbort);
    EXPECT_FALSE(CheckZeroDrift(cpt, prompts));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(ZeroDrift, SpanByCalibrationTypeAndNoSpanCountsAsFullDrift) {
    TSignal& qc = AddCalibrated(cpt, I::qc, 10.0, 50.0, TCaltype::ct10Points);
    // The span of a table is the output of its last point, not CalValue.
    CalOf(qc).SetCalValuesOutput(10, 1000.0);
    qc.ZeroValue1Start_mv = 35.0f;
    // Zero 10 and last-point output 1000 with a start of 35 give (35 - 10) / 1000 = 2.5 %.
    EXPECT_DOUBLE_EQ(ZeroDriftBeforeTest_pr(qc), 2.5);
    qc.Caltype = TCaltype::ctPolynomial; // span CalValue, no calibration zero
    // Without the calibration zero, 35 / 50 = 70 %.
    EXPECT_DOUBLE_EQ(ZeroDriftBeforeTest_pr(qc), 70.0);
    qc.Caltype = TCaltype::ct6Points;
    // A six-point calibration yields 100 % here, the same figure a zero CalValue gives below.
    EXPECT_DOUBLE_EQ(ZeroDriftBeforeTest_pr(qc), 100.0);
    qc.Caltype = TCaltype::ctLine;
    CalOf(qc).CalValue = 0.0;
    EXPECT_DOUBLE_EQ(ZeroDriftBeforeTest_pr(qc), 100.0);

    // A checked signal without a calibration is not checked at all.
    TSignal bare(ctx);
    // ZeroDriftBeforeTest_pr alone still returns 100 % for it; only the two routines skip it, even
    // at a start zero of 500.
    EXPECT_DOUBLE_EQ(ZeroDriftBeforeTest_pr(bare), 100.0);
    TCpt other(ctx);
    auto s = std::make_unique<TSignal>(ctx);
    s->SignalIdent = I::qc;
    s->ZeroValue1Start_mv = 500.0f;
    other.AddSignal(std::move(s));
    EXPECT_TRUE(CheckZeroDrift(other, prompts));
    EXPECT_TRUE(CheckZeroDriftDuringTest(other, prompts));
}

TEST_F(ZeroDrift, CalibrationZeroByCalibrationType) {
    struct TCase {
        I Ident;
        TCaltype Caltype;
        double Expected;
    };
    // The calibration field that counts as zero depends on ident and type: ZeroCalValue for line
    // and ten-point, Slope5_or_X0 for i_x and Slope20_or_Y0 for i_y with three points,
    // Slope0_or_Xmin20 for i_res only with six; polynomial, Rf and MagX give 0.
    const std::vector<TCase> cases = {
        {I::qc, TCaltype::ctLine, 1.0},
        {I::u2, TCaltype::ct10Points, 1.0},
        {I::i_x, TCaltype::ct3Points, 2.0},
        {I::i_y, TCaltype::ct3Points, 3.0},
        {I::i_res, TCaltype::ct3Points, 0.0},
        {I::i_res, TCaltype::ct6Points, 4.0},
        {I::Temperature, TCaltype::ctPolynomial, 0.0},
        {I::Aux3, TCaltype::ctLine, 1.0},
        {I::Rf, TCaltype::ctLine, 0.0},
        {I::MagX, TCaltype::ctLine, 0.0},
    };
    for (const TCase& c : cases) {
        TSignal& s = AddCalibrated(cpt, c.Ident, 1.0, 100.0, c.Caltype);
        CalOf(s).Slope5_or_X0 = 2.0;
        CalOf(s).Slope20_or_Y0 = 3.0;
        CalOf(s).Slope0_or_Xmin20 = 4.0;
        EXPECT_DOUBLE_EQ(GetzeroCalValue(s), c.Expected) << static_cast<int>(c.Ident);
        // Clearing Store makes the zero 0 whatever the ident and type.
        s.Store = false;
        EXPECT_DOUBLE_EQ(GetzeroCalValue(s), 0.0);
    }
}

TEST_F(ZeroDrift, DuringTestWarnsAboveOnePercentWhateverTheTestType) {
    TSignal& qc = AddCalibrated(cpt, I::qc, 0.0, 100.0);
    TSignal& u2 = AddCalibrated(cpt, I::u2, 0.0, 100.0);
    qc.ZeroValue1Start_mv = 5.0f;
    qc.ZeroValue1End_mv = 6.0f; // exactly 1 %: passes
    u2.ZeroValue1Start_mv = 2.0f;
    // u2 moves from 2 to -1, a drift of 3 / 100 = 3.00 %, above the 1 % limit in both TE1 and TE2.
    u2.ZeroValue1End_mv = -1.0f;
    for (const char* testType : {"TE1", "TE2"}) {
        cpt.Test_type = testType;
        prompts.Expect(TPromptKind::pkWarning,
                       "Zero drift too high during test for u: 3.00 %\nPress <OK> to proceed.");
        EXPECT_TRUE(CheckZeroDriftDuringTest(cpt, prompts));
    }
    // qc ending at 3.5 drifts 1.5 from its start of 5, which is 1.50 %; the box lists qc before u
    // and still offers only OK, so the result stays true.
    qc.ZeroValue1End_mv = 3.5f;
    prompts.Expect(TPromptKind::pkWarning, "Zero drift too high during test for qc (E): 1.50 %\n"
                                           "Zero drift too high during test for u: 3.00 %\n"
                                           "Press <OK> to proceed.");
    EXPECT_TRUE(CheckZeroDriftDuringTest(cpt, prompts));
    // With both end zeros back at their start values no expectation is queued for this call.
    u2.ZeroValue1End_mv = 2.0f;
    qc.ZeroValue1End_mv = 5.0f;
    EXPECT_TRUE(CheckZeroDriftDuringTest(cpt, prompts));
    EXPECT_TRUE(prompts.Done());
}

} // namespace
} // namespace terravox
