/*
 * Checks how SetDispGraphPosAndCreateSecundarySignals turns a sounding's measured signals into a
 * cone-signal code, an inclinometer flag, legacy channel roles and a set of derived signals
 * appended after the measured ones. It also covers the lookups, removals and cone-type texts built
 * on a TCpt, and the sensor signals copied from separate calibration files. The SignalSet fixture
 * adds measured signals to its own TCpt with Measured or MeasuredAll, then calls Build; the
 * table-driven tests use a fresh sounding for each case. SensorSignals adds a temporary folder for
 * the calibration files.
 */
#include "model/SignalSetBuilder.h"

#include "../base/TempFolder.h"
#include "SignalTestSupport.h"
#include "calibration/ExtraSensorSignals.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using S = TSignalSource;
using M = TCalcMethod;
using enum TTVXConeSignals;

// A sounding with one measured signal per identity, as a calibration file
// leaves it.
class SignalSet : public ::testing::Test {
protected:
    // Adds a line-calibrated signal to the sounding's list, marked as measured and placed on the
    // given source.
    TSignal& Measured(I ident, S source = S::ch1, M method = M::calcm105,
                      TCalSetup setup = nullptr) {
        TSignal& s = AddSignal(ctx, cpt.SignalList(), ident, method, TCaltype::ctLine, setup);
        s.SignalSource = source;
        s.Measured = true;
        return s;
    }
    void MeasuredAll(std::initializer_list<I> identities) {
        for (const I id : identities)
            Measured(id);
    }
    // Identities in list order, so a test sees both which signals were appended and where.
    std::vector<I> Identities() const {
        std::vector<I> ids;
        for (const auto& s : cpt.SignalList())
            ids.push_back(s->SignalIdent);
        return ids;
    }
    // Build passes AddSensorSignals, so signals from the total-force and FFD files named in the
    // settings are added as well. The table tests call the two-argument form.
    void Build() { SetDispGraphPosAndCreateSecundarySignals(&cpt, settings, AddSensorSignals); }

    TProcessContext ctx;
    TCpt cpt{ctx};
    TAppSettings settings;
};

struct TBuildCase {
    std::vector<I> measured;
    TTVXConeSignals code;
    // In the cases below, i_res and Depth_signal are appended only when both i_x and i_y are
    // measured. CT_C appends Qt, and MagX with MagX2 appends the three dif signals. SampleTime is
    // appended in every case, even with nothing measured.
    std::vector<I> derived; // appended after the measured ones, in order
    bool inclinometer;
};

TEST(SignalSetBuild, CodeAndDerivedSignalsFromTheMeasuredOnes) {
    const std::vector<TBuildCase> cases = {
        {{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::Temperature},
         CFIIPT,
         {I::i_res, I::Depth_signal, I::Rf, I::SampleTime},
         true},
        {{I::qc, I::fs, I::i_x, I::i_y, I::Temperature},
         CFIIT,
         {I::i_res, I::Depth_signal, I::Rf, I::SampleTime},
         true},
        {{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::Temperature, I::MagX},
         CFIIP_MAG,
         {I::i_res, I::Depth_signal, I::Rf, I::SampleTime},
         true},
        {{I::MagX, I::i_x, I::i_y}, II_MAG, {I::i_res, I::Depth_signal, I::SampleTime}, true},
        {{I::qc, I::fs_SubCone, I::i_res}, CFI, {I::Rf, I::SampleTime}, true},
        {{I::qc_a, I::Qst}, CT_C, {I::Qt, I::SampleTime}, false},
        {{I::qc_a}, M10C, {I::SampleTime}, false},
        {{I::qc, I::fs, I::MagX, I::MagX2, I::i_x, I::i_y},
         CFII_MAG,
         {I::i_res, I::Depth_signal, I::Rf, I::SampleTime, I::MagX_dif, I::MagY_dif, I::MagZ_Dif},
         true},
        {{}, NoSignals, {I::SampleTime}, false},
    };
    // A new context and sounding per case, so derived signals from one case never count for the
    // next.
    for (const TBuildCase& c : cases) {
        TProcessContext ctx;
        TCpt cpt(ctx);
        for (const I id : c.measured)
            AddSignal(ctx, cpt.SignalList(), id, M::calcm105);
        SetDispGraphPosAndCreateSecundarySignals(&cpt, TAppSettings{});

        std::vector<I> expected = c.measured;
        expected.insert(expected.end(), c.derived.begin(), c.derived.end());
        std::vector<I> actual;
        for (const auto& s : cpt.SignalList()) {
            actual.push_back(s->SignalIdent);
            // Every signal, derived ones included, points back to the sounding's own list.
            EXPECT_EQ(s->SignalList(), &cpt.SignalList());
        }
        const int code = Ord(c.code);
        EXPECT_EQ(actual, expected) << "code " << code;
        EXPECT_EQ(cpt.ConeInformation().ConeSignals(), c.code) << "code " << code;
        // The CFI case is an inclinometer through its measured i_res alone, without i_x and i_y.
        EXPECT_EQ(cpt.Inlinometer, c.inclinometer) << "code " << code;
    }
}

TEST_F(SignalSet, CodeStaysWhenNoRuleFits) {
    // A code set beforehand stays if none of the builder's rules matches qc, fs and Temperature.
    cpt.ConeInformation().SetConeSignals(CFIP);
    MeasuredAll({I::qc, I::fs, I::Temperature});
    Build();
    EXPECT_EQ(cpt.ConeInformation().ConeSignals(), CFIP);
    // GetConeType reports its own classification, CFTemp, independent of the stored code.
    EXPECT_EQ(GetConeType(&cpt), CFTemp);
}

// A cone that also carries Qst ends as CT_C, but the electric set that held
// before it still gave the legacy channels their roles.
TEST(SignalSetBuild, EveryHoldingRuleSetsItsChannelRoles) {
    using T = TChannelType;
    struct TCase {
        std::vector<I> measured;
        T ch3, ch4, ch5;
    };
    const std::vector<TCase> cases = {
        // CFP, then CT_C
        {{I::qc, I::fs, I::u2, I::Qst}, T::chPP, T::chVoid, T::chVoid},
        // CFIPT, then CT_C
        {{I::qc, I::fs, I::i_res, I::u2, I::Temperature, I::Qst},
         T::chPP,
         T::chInclination,
         T::chTemperature},
        // CFII, then CT_C
        {{I::qc, I::fs, I::i_x, I::i_y, I::Qst}, T::chVoid, T::chInclination, T::chInclination},
    };
    for (const TCase& c : cases) {
        TProcessContext ctx;
        TCpt cpt(ctx);
        TConeInfoObject& cone = cpt.ConeInformation();
        cone.Channel4Type = T::chVoid; // so an inclination role shows it was set
        for (const I id : c.measured)
            AddSignal(ctx, cpt.SignalList(), id, M::calcm105);
        SetDispGraphPosAndCreateSecundarySignals(&cpt, TAppSettings{});
        SCOPED_TRACE(c.measured.size());
        EXPECT_EQ(cone.ConeSignals(), CT_C);
        EXPECT_EQ(cone.Channel3Type, c.ch3);
        EXPECT_EQ(cone.Channel4Type, c.ch4);
        // The roles asserted per case are set by the rule that matched before CT_C replaced the
        // code.
        EXPECT_EQ(cone.Channel5Type, c.ch5);
    }
}

TEST_F(SignalSet, FrictionJacketConeGetsNoFrictionRatio) {
    // With this cone type the builder derives no Rf from qc and fs.
    cpt.ConeInformation().ConeType = TConeType::ctDiscFrictionAuto;
    MeasuredAll({I::qc, I::fs});
    Build();
    EXPECT_EQ(Identities(), (std::vector<I>{I::qc, I::fs, I::SampleTime}));
}

TEST_F(SignalSet, DerivedSignalFields) {
    settings.fs_OffsetEnabled = false;
    settings.qc_OffsetEnabled = true;
    MeasuredAll({I::qc_a});
    // The Qst maximum of 150 is carried over to the derived Qt, as the expected table shows.
    Measured(I::Qst).MaxValue = 150.0f;
    Measured(I::i_x, S::ch6);
    // i_y sits on ch7 with a maximum of 12; the derived i_res takes both.
    Measured(I::i_y, S::ch7).MaxValue = 12.0f;
    MeasuredAll({I::qc, I::fs, I::MagX2});
    Build();

    struct TExpect {
        I ident;
        S source;
        M method;
        bool store;
        TFormatId format;
        TColor color;
        std::string title;
        float minChart, maxChart, maxValue;
        bool zero1, zero2;
    };
    // A default signal supplies the expected values for every field the builder leaves untouched.
    const TSignal fresh(ctx);
    using F = TFormatId;
    const std::vector<TExpect> expected = {
        {I::Rf, S::ch2, M::calcm104, false, F::fi6_2, colors::Black, "Rf [%]", 0, 10,
         fresh.MaxValue, false, true},
        {I::Qt, S::ch2, M::calcm110, false, F::fi6_1, colors::Green, "Qt Mech. [kN]", 0, 200, 150,
         false, false},
        {I::i_res, S::ch7, M::calcm108, false, F::fi6_1, colors::Fuchsia, "Inclination [°]", 0, 15,
         12, false, false},
        {I::Depth_signal, S::ss_Calulated_Ix_iy, M::calcm150, true, F::fi6_1, colors::Fuchsia,
         "Depth [m]", fresh.MinChart, fresh.MaxChart, fresh.MaxValue, false, false},
        {I::SampleTime, S::timepos, M::calcm13, true, F::fi6_2, colors::Black,
         "Sample time   [Sec]", fresh.MinChart, fresh.MaxChart, fresh.MaxValue, false, false},
        {I::MagX_dif, S::chNA, M::calcm1007, false, F::fi6_2, colors::Black, "Mag X dif. [µT]",
         -100, 100, fresh.MaxValue, false, false},
        {I::MagY_dif, S::chNA, M::calcm1007, false, F::fi6_2, colors::Black, "Mag Y dif. [µT]",
         -100, 100, fresh.MaxValue, false, false},
        {I::MagZ_Dif, S::chNA, M::calcm1007, false, F::fi6_2, colors::Black, "Mag Z dif. [µT]",
         -100, 100, fresh.MaxValue, false, false},
    };
    // Every derived signal must exist, must not be marked measured, and must have no calibration
    // data point.
    for (const TExpect& e : expected) {
        const TSignal* s = cpt.getSignal(e.ident);
        ASSERT_NE(s, nullptr) << Ord(e.ident);
        EXPECT_EQ(s->SignalSource, e.source) << Ord(e.ident);
        EXPECT_EQ(s->CalcMethod, e.method) << Ord(e.ident);
        EXPECT_EQ(s->Store, e.store) << Ord(e.ident);
        EXPECT_EQ(s->FormatId, e.format) << Ord(e.ident);
        EXPECT_EQ(s->Color, e.color) << Ord(e.ident);
        EXPECT_EQ(s->SignalUnitStr, e.title) << Ord(e.ident);
        EXPECT_EQ(s->MinChart, e.minChart) << Ord(e.ident);
        EXPECT_EQ(s->MaxChart, e.maxChart) << Ord(e.ident);
        EXPECT_EQ(s->MaxValue, e.maxValue) << Ord(e.ident);
        EXPECT_EQ(s->ZeroCorValue1, e.zero1) << Ord(e.ident);
        EXPECT_EQ(s->ZeroCorValue2, e.zero2) << Ord(e.ident);
        EXPECT_FALSE(s->Measured) << Ord(e.ident);
        EXPECT_EQ(s->CalDataPoint(), nullptr) << Ord(e.ident);
    }
    const TSignal* time = cpt.getSignal(I::SampleTime);
    // SampleTime is kept off the charts and out of the display positions.
    EXPECT_EQ(time->GeoChartPosition, TGeoChartPosition::NoPos);
    EXPECT_EQ(time->DispPos, TDispPos::dpna);
    // Rf keeps a default signal's chart position.
    EXPECT_EQ(cpt.getSignal(I::Rf)->GeoChartPosition, fresh.GeoChartPosition);
}

TEST_F(SignalSet, WithoutPartnersTheDefaultsApply) {
    TSignal& qt = AddQtSignal(cpt, settings);
    // Without a Qst signal to copy from, Qt gets a maximum of 200 and both zero corrections.
    EXPECT_EQ(qt.MaxValue, 200.0f);
    EXPECT_TRUE(qt.ZeroCorValue1 && qt.ZeroCorValue2);
    TSignal& ires = AddIResSignal(cpt);
    // Without an i_y signal, i_res takes ch5 and a maximum of 15.
    EXPECT_EQ(ires.SignalSource, S::ch5);
    EXPECT_EQ(ires.MaxValue, 15.0f);
}

TEST_F(SignalSet, FrictionRatioOfALineUsesTheSiblingsOfTheSameLine) {
    ctx.CountsTo_mV = 3.0;
    Measured(I::qc, S::ch1, M::calcm101, TipCal);
    Measured(I::fs, S::ch2, M::calcm101, SleeveCal);
    Build();
    // 3000 counts: 1000 mV on the tip, 50 MPa; 300 counts: 100 mV on the
    // sleeve, 5 kN on 150 cm².
    cpt.AddDigitiserLine("3000|300|0|0|0|0|0|0|", "", false, false, false, 12);
    // Rf is sleeve stress over tip stress in percent: (5/15 MPa) / 50 MPa × 100 ≈ 0.667.
    ExpectClose(cpt.getSignal(I::Rf)->ValueList().back().Value, (5.0 / 15.0) / 50.0 * 100.0);
}

TEST_F(SignalSet, ConeTypeOfTheFinishedSounding) {
    MeasuredAll({I::qc, I::fs_SubCone, I::u2, I::i_x, I::i_y});
    cpt.ConeInformation().ConeType = TConeType::ctSubtraction;
    cpt.ConeInformation().Channel1Cal().Area = 10.0;
    cpt.ConeInformation().ConeSerialnr = "1234";
    Build();
    // With fs_SubCone, u2 and both inclinations measured, the code becomes CFIIP.
    EXPECT_EQ(cpt.ConeInformation().ConeSignals(), CFIIP);
    // The derived i_res does not count as a single inclination.
    EXPECT_EQ(GetConeType(&cpt), CFIIP);
    // The text joins an S, the tip area, the code and the serial number.
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt, settings), "S10-CFIIP.1234");
    // With this setting off, the pore-pressure P is dropped from the code.
    settings.Use_U_if_pressent = false;
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt, settings), "S10-CFII.1234");

    cpt.ConeInformation().ConeSerialnr = "70001";
    cpt.ConeInformation().Channel1Cal().Area = 15.0;
    // Only the serial number and the area change here, with the pore-pressure setting still off,
    // and the text takes the form "DP15-CFPTxy.70001".
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt, settings), "DP15-CFPTxy.70001");
}

TEST_F(SignalSet, ModuleSoundingText) {
    MeasuredAll({I::qc, I::fs, I::u2, I::i_x, I::i_y, I::MagX});
    cpt.ConeInformation().Channel1Cal().Area = 10.0;
    cpt.ConeInformation().ConeSerialnr = "42";
    Build();
    EXPECT_TRUE(ModuleUsed(&cpt));
    // Building a sounding that carries MagX sets the context's MAG_CPT_Force_TVX_format flag.
    EXPECT_TRUE(ctx.MAG_CPT_Force_TVX_format);
    EXPECT_EQ(GetVirtualConeTypeStrRout(&cpt, settings), "S10-CFIIP.42");
}

TEST(SoundingLookups, MissingSoundingAnswersNone) {
    const TAppSettings settings;
    EXPECT_EQ(GetASignal(nullptr, I::qc), nullptr);
    EXPECT_EQ(GetChanCal(nullptr, I::qc), nullptr);
    EXPECT_FALSE(UPressent(static_cast<const TCpt*>(nullptr)));
    EXPECT_FALSE(UPressent_and_used(nullptr, settings));
    EXPECT_FALSE(ModuleUsed(nullptr));
    EXPECT_FALSE(OnlyModule(static_cast<const TCpt*>(nullptr)));
    EXPECT_FALSE(Is_it_a_Magnetometer(static_cast<const TCpt*>(nullptr)));
    EXPECT_FALSE(Is_it_a_TVX_EC_meter(static_cast<const TCpt*>(nullptr)));
    EXPECT_FALSE(Is_it_a_Gamma_meter(static_cast<const TCpt*>(nullptr)));
    EXPECT_FALSE(RemoveASignal(nullptr, I::qc));
    EXPECT_FALSE(RemoveSigFromChartPos(TGeoChartPosition::Top1, nullptr));
    EXPECT_FALSE(ShiftSignalValues(nullptr, I::qc, I::NoSignal, 1, 0.0, false));
    EXPECT_EQ(GetConeType(nullptr), NoSignals);
    EXPECT_EQ(GetVirtualConeTypeStrRout(nullptr, settings), "");
    // The builder called with no sounding must simply return.
    SetDispGraphPosAndCreateSecundarySignals(nullptr, settings);
}

TEST_F(SignalSet, LookupsOnASounding) {
    TSignal& qc = Measured(I::qc, S::ch1, M::calcm101, TipCal);
    auto rfSignal = std::make_unique<TSignal>(ctx);
    rfSignal->SignalIdent = I::Rf;
    // Rf gets a TChanRfCal data point, for which GetChanCal answers nullptr.
    rfSignal->SetCalDataPoint(std::make_unique<TChanRfCal>());
    cpt.AddSignal(std::move(rfSignal));
    // Measuring u1 is enough for UPressent to be true.
    Measured(I::u1);

    EXPECT_EQ(GetASignal(&cpt, I::qc), &qc);
    EXPECT_EQ(GetChanCal(&cpt, I::qc), qc.CalDataPoint());
    EXPECT_EQ(GetChanCal(&cpt, I::Rf), nullptr);
    EXPECT_EQ(GetChanCal(&cpt, I::fs), nullptr);
    EXPECT_TRUE(UPressent(&cpt));
    EXPECT_FALSE(OnlyModule(&cpt));
    EXPECT_FALSE(ModuleUsed(&cpt));
}

TEST_F(SignalSet, RemovingTheTipKeepsTheConeCalibration) {
    TSignal& qc = Measured(I::qc, S::ch1, M::calcm101, TipCal);
    Measured(I::fs);
    // The cone information refers to qc's own calibration before the removal.
    cpt.ConeInformation().ReferChannel1Cal(&CalOf(qc));
    EXPECT_TRUE(RemoveASignal(&cpt, I::qc));
    // The second call finds no qc left to remove.
    EXPECT_FALSE(RemoveASignal(&cpt, I::qc));
    EXPECT_EQ(Identities(), (std::vector<I>{I::fs}));
    EXPECT_FALSE(cpt.ConeInformation().Channel1CalIsReferred());
    EXPECT_EQ(cpt.ConeInformation().Channel1Cal().Area, 10.0);
    // After the removal the cone holds its own copy of the tip values, area 10 and CalValue 2000,
    // instead of referring to the removed signal.
    EXPECT_EQ(cpt.ConeInformation().Channel1Cal().CalValue, 2000.0);
}

TEST_F(SignalSet, RemoveFromChartSlotTakesTheFirstInThatSlot) {
    Measured(I::qc).GeoChartPosition = TGeoChartPosition::Top1;
    Measured(I::fs).GeoChartPosition = TGeoChartPosition::Bottom2;
    Measured(I::u2).GeoChartPosition = TGeoChartPosition::Bottom2;
    // fs and u2 share Bottom2; only fs, the first one in list order, is taken off.
    EXPECT_TRUE(RemoveSigFromChartPos(TGeoChartPosition::Bottom2, &cpt));
    EXPECT_EQ(cpt.getSignal(I::fs)->GeoChartPosition, TGeoChartPosition::NoPos);
    EXPECT_EQ(cpt.getSignal(I::u2)->GeoChartPosition, TGeoChartPosition::Bottom2);
    EXPECT_EQ(cpt.getSignal(I::qc)->GeoChartPosition, TGeoChartPosition::Top1);
    // No signal sits in Top3, so nothing is removed.
    EXPECT_FALSE(RemoveSigFromChartPos(TGeoChartPosition::Top3, &cpt));
}

// A sensor calibration file of the current layout with one line-calibrated
// signal per identity: 100 kN at 2000 mV on channel 5, chart -5 ... 300.
std::string SensorFile(std::initializer_list<I> identities) {
    // The file layout: an Instrument section, a ChannelList section with the signal count, then
    // one numbered Signal section per identity.
    std::string text = "[Instrument]\r\nType=6\r\nSerialNumber=TF.77\r\nCalDate=01-02-2020\r\n";
    text += "[ChannelList]\r\nCount=" + std::to_string(identities.size()) + "\r\n";
    int n = 0;
    for (const I id : identities) {
        text += "[Signal" + std::to_string(++n) + "]\r\n";
        // The signal type is written as the number GetSignalNumber gives for the identity.
        text += "Type=" + std::to_string(GetSignalNumber(id)) + "\r\n";
        text += "Channel=" + GetSignalChanName(S::ch5) + "\r\n";
        text += "CalType=0\r\np1x=100\r\np1y=2000\r\nMaxChart=300\r\nMinChart=-5\r\n";
    }
    return text;
}

class SensorSignals : public SignalSet {
protected:
    // Holds the calibration files written by each test.
    TTempFolder folder;
};

TEST_F(SensorSignals, CopiedFromTheirOwnCalibrationFile) {
    WriteBytes(folder / "force.cal", SensorFile({I::qc, I::Qt_Hydr}));
    WriteBytes(folder / "ffd.cal", SensorFile({I::ffd_signal1, I::ffd_signal2}));
    settings.UseTotalForce = true;
    settings.TotalForceFileName = (folder / "force.cal").string();
    settings.UseFFD = true;
    settings.FFDFileName = (folder / "ffd.cal").string();
    ctx.CountsTo_mV = 3.0;
    Measured(I::qc_a);
    Measured(I::Qst);
    Build();
    // From force.cal only Qt_Hydr is taken, not qc; both FFD signals are added. All three come
    // after the measured signals and before Qt and SampleTime.
    EXPECT_EQ(Identities(), (std::vector<I>{I::qc_a, I::Qst, I::Qt_Hydr, I::ffd_signal1,
                                            I::ffd_signal2, I::Qt, I::SampleTime}));

    const std::vector<std::pair<I, std::string>> titles = {{I::Qt_Hydr, "Qt Hydr. [kN]"},
                                                           {I::ffd_signal1, "FFD1 [mV]"},
                                                           {I::ffd_signal2, "FFD2 [mV]"}};
    for (const auto& [ident, title] : titles) {
        const TSignal* s = cpt.getSignal(ident);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SignalUnitStr, title);
        EXPECT_EQ(s->CalcMethod, M::calcm105);
        EXPECT_TRUE(s->Store);
        EXPECT_EQ(s->FormatId, TFormatId::fi6_1);
        EXPECT_EQ(s->Color, GetSignalColor(ident));
        EXPECT_EQ(s->SignalSource, S::ch5);
        EXPECT_EQ(s->MaxChart, 300.0f);
        EXPECT_EQ(s->MinChart, -5.0f);
        EXPECT_EQ(s->SignalList(), &cpt.SignalList());
        // The calibration came along: 3000 counts are 1000 mV, 50 kN.
        double v1 = 3000.0;
        double v2 = 0.0;
        // Each copied signal converts counts with its own copied calibration, under the 3 counts
        // per mV set above.
        EXPECT_DOUBLE_EQ(s->CalcEngValue(v1, v2, 0.0, 0.0, false, false), 50.0);
    }
}

TEST_F(SensorSignals, MissingFileOrIdentityAddsNothing) {
    settings.TotalForceFileName = (folder / "missing.cal").string();
    // A missing file and an empty file name both add nothing and return false.
    EXPECT_FALSE(AddTotalForceSignal(cpt, settings));
    settings.TotalForceFileName.clear();
    EXPECT_FALSE(AddTotalForceSignal(cpt, settings));

    WriteBytes(folder / "other.cal", SensorFile({I::qc, I::ffd_signal2}));
    settings.TotalForceFileName = (folder / "other.cal").string();
    settings.FFDFileName = settings.TotalForceFileName;
    // A total-force file without Qt_Hydr adds nothing; the FFD call on the same file adds only
    // ffd_signal2.
    EXPECT_FALSE(AddTotalForceSignal(cpt, settings));
    EXPECT_TRUE(Identities().empty());
    EXPECT_TRUE(AddFFDSignals(cpt, settings));
    EXPECT_EQ(Identities(), (std::vector<I>{I::ffd_signal2}));

    WriteBytes(folder / "none.cal", SensorFile({I::qc}));
    settings.FFDFileName = (folder / "none.cal").string();
    // A file with neither FFD identity makes AddFFDSignals return false.
    EXPECT_FALSE(AddFFDSignals(cpt, settings));
}

} // namespace
} // namespace terravox
