/*
 * Tests for TSignal's sampling, zero correction, spike filter, full-scale lookup and AssignTo, for
 * TSignalList's ownership rules, and for how calibration data points outlive or share the objects
 * they come from. A fixed clock and a recording series stand in for the wall clock and the chart,
 * so the time stamps and plotted points of each sample can be checked exactly. Most tests build
 * signals through AddSignal with a calibration callback such as TipCal, and read results back
 * through ValueList, LatestValue and the data point. The ownership tests run each scenario in both
 * destruction orders, so that a freed or dangling calibration shows up in either order.
 */
#include "model/SignalClass.h"

#include "SignalTestSupport.h"
#include "model/CPTCalculations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using M = TCalcMethod;
using I = TSignalIdent;

// Returns whatever When holds, so a test can move time forward between samples and expect each
// sample's Time to match exactly.
class TFixedClock final : public IWallClock {
public:
    TDateTime Now() const override { return When; }
    TDateTime When = 45000.25;
};

// Keeps every AddXY pair in call order. The sampling test shows that x is the engineering value
// and y is the length passed to AddSignalValue.
class TRecordingSeries final : public ISignalSeries {
public:
    void AddXY(double x, double y) override { Points.emplace_back(x, y); }
    void Clear() override { Points.clear(); }
    std::vector<std::pair<double, double>> Points;
};

TEST(Signal, ConstructionDefaults) {
    TProcessContext ctx;
    TSignal s(ctx);
    EXPECT_TRUE(s.Store);
    EXPECT_TRUE(s.View);
    EXPECT_TRUE(s.AddSignalValEnable);
    EXPECT_FALSE(s.Measured);
    // MaxMeasuredValue starts at -1000, below every sample used here, so the first stored sample
    // sets it.
    EXPECT_EQ(s.MaxMeasuredValue, -1000.0);
    EXPECT_EQ(s.AbsMaxMeasuredValue, 0.0);
    EXPECT_EQ(s.Caltype, TCaltype::ctLine);
    EXPECT_EQ(s.MaxChart, 20.0f);
    EXPECT_EQ(s.MinChart, 0.0f);
    EXPECT_EQ(s.ZeroCorrectionEngUnits, 0.0);
    EXPECT_EQ(s.SignalIdent, I::qc);
    EXPECT_EQ(s.CalcMethod, M::calcm1);
    EXPECT_EQ(s.SignalSource, TSignalSource::ch1);
    EXPECT_FALSE(s.ZeroCorValue1);
    EXPECT_TRUE(s.ValueList().empty());
    EXPECT_EQ(s.CalDataPoint(), nullptr);
    EXPECT_EQ(s.SignalList(), nullptr);
    EXPECT_EQ(s.Pointseries(), nullptr);
    EXPECT_EQ(s.GetLatestValue(), 0.0);
    EXPECT_EQ(&s.Context(), &ctx);
}

// With TipCal and calcm101, 1,000,000 counts give 50 and 400,000 give 20, a scale of 50 per
// million counts.
TEST(Signal, AddSignalValueStoresASample) {
    TProcessContext ctx;
    TFixedClock clock;
    ctx.SetClock(&clock);
    TSignalList list;
    TSignal& s = AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
    TRecordingSeries series;
    s.SetPointseries(&series);

    // The last argument asks for zero correction. No ZeroCor switch is set on this signal, so the
    // raw counts are stored unchanged.
    ASSERT_TRUE(s.AddSignalValue(1'000'000, 7, 0.1, 0, true));
    // The clock moves forward so that the second sample's Time differs from the first one's.
    clock.When = 45000.5;
    ASSERT_TRUE(s.AddSignalValue(400'000, 8, 0.2, 0, true));

    ASSERT_EQ(s.ValueList().size(), 2u);
    const TSignalValue& first = s.ValueList()[0];
    EXPECT_EQ(first.Time, 45000.25);
    EXPECT_EQ(first.Length, 0.1f);
    EXPECT_EQ(first.SrcValue1, 1'000'000.0);
    EXPECT_EQ(first.SrcValue2, 7.0);
    ExpectClose(first.Value, 50.0);
    EXPECT_EQ(s.ValueList()[1].Time, 45000.5);
    // LatestValue follows the last sample, 20, while the maximum keeps the earlier 50.
    ExpectClose(s.LatestValue, 20.0);
    ExpectClose(s.GetLatestValue(), 20.0);
    // The maximum only rises.
    ExpectClose(s.MaxMeasuredValue, 50.0);
    // Each stored sample adds exactly one point to the attached series.
    ASSERT_EQ(series.Points.size(), 2u);
    ExpectClose(series.Points[1].first, 20.0);
    EXPECT_EQ(series.Points[1].second, 0.2);

    // ClearValueList empties the samples and also resets the latest value to 0.
    s.ClearValueList();
    EXPECT_TRUE(s.ValueList().empty());
    EXPECT_EQ(s.GetLatestValue(), 0.0);
}

// The zero readings are in mV and are turned into counts through ctx.CountsTo_mV. At the default
// scale, 1.5 mV becomes 1500 counts, and 1,001,500 − 1500 = 1,000,000, which gives 50.
TEST(Signal, ZeroCorrectionSubtractsTheZeroReadingInCounts) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& s = AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
    s.ZeroValue1Start_mv = 1.5f;
    s.ZeroValue2Start_mv = 0.5f;
    s.ZeroValue1End_mv = 99.0f; // never used by the conversion

    // Switches off: nothing is subtracted even with ZeroCor.
    double v1 = 1'001'500;
    double v2 = 2000;
    // 1,001,500 counts at 50 per million counts gives 50.075. v1 and v2 are passed by reference
    // and are only rewritten when correction actually applies.
    ExpectClose(s.CalcEngValue(v1, v2, 0, 0, true, false), 50.075);
    EXPECT_EQ(v1, 1'001'500.0);

    s.ZeroCorValue1 = true;
    s.ZeroCorValue2 = true;
    // Both switches are on: v1 loses 1500 counts and v2 loses 500 counts (0.5 mV), so v2 goes from
    // 2000 to 1500.
    ExpectClose(s.CalcEngValue(v1, v2, 0, 0, true, false), 50.0);
    EXPECT_EQ(v1, 1'000'000.0);
    EXPECT_EQ(v2, 1500.0);

    // Without ZeroCor the switches do nothing.
    v1 = 1'001'500;
    // v2 is still 1500 from the previous call and stays that way, since nothing is subtracted
    // here.
    ExpectClose(s.CalcEngValue(v1, v2, 0, 0, false, false), 50.075);
    EXPECT_EQ(v1, 1'001'500.0);

    // The stored SrcValue1 and SrcValue2 are the corrected counts, not the raw ones passed in.
    ASSERT_TRUE(s.AddSignalValue(1'001'500, 2000, 0.01, 0, true));
    EXPECT_EQ(s.ValueList().back().SrcValue1, 1'000'000.0);
    EXPECT_EQ(s.ValueList().back().SrcValue2, 1500.0);
    ExpectClose(s.ValueList().back().Value, 50.0);

    // The same zero at 3 counts per mV.
    ctx.CountsTo_mV = 3.0;
    // At 3 counts per mV, the 1.5 mV zero is 4.5 counts. 3004.5 − 4.5 = 3000 counts is the same
    // 1000 mV as 1,000,000 counts at the default scale, so the value is again 50.
    ASSERT_TRUE(s.AddSignalValue(3004.5, 0, 0.02, 0, true));
    EXPECT_EQ(s.ValueList().back().SrcValue1, 3000.0);
    ExpectClose(s.ValueList().back().Value, 50.0);
}

TEST(Signal, DisabledSignalKeepsItsSamples) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& s = AddSignal(ctx, list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
    ASSERT_TRUE(s.AddSignalValue(1'000'000, 0, 0.01, 0, false));
    s.AddSignalValEnable = false;
    // A disabled signal returns false and leaves the samples, the latest value and the maximum
    // untouched. Storing 2,000,000 counts would have given 100.
    EXPECT_FALSE(s.AddSignalValue(2'000'000, 0, 0.02, 0, false));
    EXPECT_EQ(s.ValueList().size(), 1u);
    ExpectClose(s.LatestValue, 50.0);
    ExpectClose(s.MaxMeasuredValue, 50.0);
}

// Without a data point the full scale is 1.0. A TChanCal gives CalValue for ctLine and the
// point-10 output for ct10Points. A TChanQtCal uses its referred channel 1 the same way, and
// ctPolynomial also takes CalValue. Rf and Subfs data points give 1.0 even when they hold a
// calibration.
TEST(Signal, FullScaleValue) {
    TProcessContext ctx;
    TSignal s(ctx);
    EXPECT_EQ(s.GetFullScaleValue(), 1.0);

    auto single = std::make_unique<TChanCal>();
    single->ChannelCal.Get()->CalValue = 2000.0;
    single->ChannelCal.Get()->SetCalValuesOutput(10, 1500.0);
    s.SetCalDataPoint(std::move(single));
    EXPECT_EQ(s.GetFullScaleValue(), 2000.0);
    s.Caltype = TCaltype::ct10Points;
    EXPECT_EQ(s.GetFullScaleValue(), 1500.0);

    TChannelCal tip;
    tip.CalValue = 3000.0;
    tip.SetCalValuesOutput(10, 2500.0);
    auto qt = std::make_unique<TChanQtCal>();
    qt->Channel1Cal.Refer(&tip);
    s.SetCalDataPoint(std::move(qt));
    // Caltype is still ct10Points from above, so the referred tip's point-10 output, 2500, is
    // returned.
    EXPECT_EQ(s.GetFullScaleValue(), 2500.0);
    s.Caltype = TCaltype::ctPolynomial;
    EXPECT_EQ(s.GetFullScaleValue(), 3000.0);

    auto rf = std::make_unique<TChanRfCal>();
    rf->Channel1Cal.Refer(&tip);
    s.SetCalDataPoint(std::move(rf));
    EXPECT_EQ(s.GetFullScaleValue(), 1.0);
    s.SetCalDataPoint(std::make_unique<TChanSubfsCal>());
    EXPECT_EQ(s.GetFullScaleValue(), 1.0);
}

// Builds a signal with only Value and SrcValue1 filled in, runs Filter with ffactor passes, and
// returns the Values. The check inside the loop proves that Filter rewrites Value only.
std::vector<double> Filtered(I ident, std::vector<double> values, int ffactor = 1) {
    TProcessContext ctx;
    TSignal s(ctx);
    s.SignalIdent = ident;
    for (double v : values) {
        TSignalValue sample;
        sample.Value = v;
        sample.SrcValue1 = v;
        s.ValueList().push_back(sample);
    }
    s.Filter(ffactor);
    std::vector<double> out;
    for (const TSignalValue& sample : s.ValueList()) {
        out.push_back(sample.Value);
        EXPECT_EQ(sample.SrcValue1, values[out.size() - 1]); // raw values stay
    }
    return out;
}

// A sample beyond both neighbours is replaced by their mean: 9 between 5 and 5 becomes 5. qc,
// Qt_a, Qst, fs and fs_SubCone remove both peaks and dips. Pore pressures remove only dips, and Rf
// is left alone.
TEST(Signal, SpikeFilter) {
    using V = std::vector<double>;
    const V peak{5, 5, 9, 5, 5};
    const V dip{5, 5, 1, 5, 5};
    for (I ident : {I::qc, I::Qt_a, I::Qst, I::fs, I::fs_SubCone}) {
        EXPECT_EQ(Filtered(ident, peak), (V{5, 5, 5, 5, 5})) << Ord(ident);
        EXPECT_EQ(Filtered(ident, dip), (V{5, 5, 5, 5, 5})) << Ord(ident);
    }
    // Pore pressure: dips go, peaks stay.
    for (I ident : {I::u1, I::u2, I::u3}) {
        EXPECT_EQ(Filtered(ident, peak), peak);
        EXPECT_EQ(Filtered(ident, dip), (V{5, 5, 5, 5, 5}));
    }
    EXPECT_EQ(Filtered(I::Rf, peak), peak);
    // In a four-sample list the peak at index 2 stays. In the longer lists, samples up to count
    // minus three are filtered, and index 2 lies past that here.
    EXPECT_EQ(Filtered(I::qc, V{5, 5, 9, 5}), (V{5, 5, 9, 5}));

    // Strict for qc, inclusive for the resultant inclination.
    const V touching{5, 4, 4, 6, 5};
    // For qc the middle 4 equals its left neighbour 4, so the strict test fails and nothing
    // changes. For i_res, 4 ≤ 4 and 4 ≤ 6 passes, so the sample becomes (4+6)/2 = 5.
    EXPECT_EQ(Filtered(I::qc, touching), touching);
    EXPECT_EQ(Filtered(I::i_res, touching), (V{5, 4, 5, 6, 5}));

    // A pass sees the values it has already changed; passes repeat.
    EXPECT_EQ(Filtered(I::qc, V{0, 0, 10, -1, 0, 0}), (V{0, 0, -0.5, -0.25, 0, 0}));
    EXPECT_EQ(Filtered(I::qc, V{0, 0, 10, -1, 0, 0}, 2), (V{0, 0, -0.125, -0.0625, 0, 0}));
    EXPECT_EQ(Filtered(I::qc, V{0, 0, 10, -1, 0, 0}, 0), (V{0, 0, 10, -1, 0, 0}));
}

// AssignTo copies every descriptive field and the owner list, appends the samples and deep-copies
// an owned data point. Running state is not carried over: dest shows its constructor defaults for
// these fields.
TEST(Signal, AssignToCopiesTheDescriptionSamplesAndDataPoint) {
    TProcessContext ctx;
    TSignalList list;
    TSignal& src = AddSignal(ctx, list, I::fs, M::calcm101, TCaltype::ct10Points, SleeveCal);
    src.ZeroValueCal_mV = 1.25;
    src.ZeroValue1Start_mv = 1.0f;
    src.ZeroValue1End_mv = 2.0f;
    src.ZeroValue2Start_mv = 3.0f;
    src.ZeroValue2End_mv = 4.0f;
    src.ZeroCorValue1 = true;
    src.ZeroCorValue2 = true;
    src.SignalSource = TSignalSource::ch2;
    src.Store = false;
    src.View = false;
    src.GeoChartPosition = TGeoChartPosition::Bottom2;
    src.Color = colors::Red;
    src.SignalUnitStr = "fs   [MPa]";
    src.UnitStr = "MPa";
    src.DispPos = TDispPos::dp3;
    src.MaxValue = 2.5f;
    src.AbsMaxMeasuredValue = 0.75;
    src.FormatId = TFormatId::fi6_3;
    src.FullscaleValueEng = 2.0;
    src.MaxChart = 0.5f;
    src.MinChart = -0.1f;
    // Running state that stays behind.
    src.ZeroCorrectionEngUnits = 9.0;
    src.Measured = true;
    src.AddSignalValEnable = false;
    TRecordingSeries series;
    src.SetPointseries(&series);
    src.ValueList().push_back({45000.5, 0.01f, 10, 20, 0.5});
    src.ValueList().push_back({45000.75, 0.02f, 11, 21, 0.6});
    src.LatestValue = 0.6;
    src.MaxMeasuredValue = 0.6;

    TSignal dest(ctx);
    dest.ValueList().push_back({1, 0.0f, 1, 1, 1});
    src.AssignTo(dest);

    EXPECT_EQ(dest.ZeroValueCal_mV, 1.25);
    EXPECT_EQ(dest.ZeroValue1Start_mv, 1.0f);
    EXPECT_EQ(dest.ZeroValue1End_mv, 2.0f);
    EXPECT_EQ(dest.ZeroValue2Start_mv, 3.0f);
    EXPECT_EQ(dest.ZeroValue2End_mv, 4.0f);
    EXPECT_TRUE(dest.ZeroCorValue1 && dest.ZeroCorValue2);
    EXPECT_EQ(dest.SignalSource, TSignalSource::ch2);
    EXPECT_EQ(dest.Caltype, TCaltype::ct10Points);
    EXPECT_FALSE(dest.Store || dest.View);
    EXPECT_EQ(dest.SignalIdent, I::fs);
    EXPECT_EQ(dest.GeoChartPosition, TGeoChartPosition::Bottom2);
    EXPECT_EQ(dest.CalcMethod, M::calcm101);
    EXPECT_EQ(dest.Color, colors::Red);
    EXPECT_EQ(dest.SignalUnitStr, "fs   [MPa]");
    EXPECT_EQ(dest.UnitStr, "MPa");
    EXPECT_EQ(dest.DispPos, TDispPos::dp3);
    EXPECT_EQ(dest.MaxValue, 2.5f);
    EXPECT_EQ(dest.AbsMaxMeasuredValue, 0.75);
    EXPECT_EQ(dest.FormatId, TFormatId::fi6_3);
    // dest reports src's list as its owner, even though dest was never added to that list.
    EXPECT_EQ(dest.SignalList(), &list);
    EXPECT_EQ(dest.FullscaleValueEng, 2.0);
    EXPECT_EQ(dest.MaxChart, 0.5f);
    EXPECT_EQ(dest.MinChart, -0.1f);

    EXPECT_EQ(dest.ZeroCorrectionEngUnits, 0.0);
    EXPECT_FALSE(dest.Measured);
    EXPECT_TRUE(dest.AddSignalValEnable);
    EXPECT_EQ(dest.Pointseries(), nullptr);
    EXPECT_EQ(dest.LatestValue, 0.0);
    EXPECT_EQ(dest.MaxMeasuredValue, -1000.0);

    // Samples are appended after the destination's own.
    ASSERT_EQ(dest.ValueList().size(), 3u);
    const TSignalValue& copied = dest.ValueList()[2];
    EXPECT_EQ(copied.Time, 45000.75);
    EXPECT_EQ(copied.Length, 0.02f);
    EXPECT_EQ(copied.SrcValue1, 11.0);
    EXPECT_EQ(copied.SrcValue2, 21.0);
    EXPECT_EQ(copied.Value, 0.6);

    // The owned calibration is a copy: the source can go.
    auto* dp = dynamic_cast<TChanCal*>(dest.CalDataPoint());
    ASSERT_NE(dp, nullptr);
    EXPECT_NE(dp->ChannelCal.Get(), &CalOf(src));
    EXPECT_EQ(dp->ChannelCal.Get()->Area, 150.0);
    // Clearing the list destroys src together with its calibration. dest's data point is still
    // readable, so it is an independent copy.
    list.Clear();
    EXPECT_EQ(dp->ChannelCal.Get()->Area, 150.0);
}

// A data point that refers to calibrations keeps referring to the same objects after AssignTo, and
// keeps its exact class. TChanQtCal converts to TChanSubfsCal, so the null dynamic_cast to
// TChanQtCal proves the copy is a plain Subfs data point.
TEST(Signal, AssignToKeepsReferredCalibrationsAndTheClass) {
    TProcessContext ctx;
    auto cone = std::make_unique<TConeInfoObject>();
    TipCal(cone->Channel1Cal());
    SleeveCal(cone->Channel2Cal());

    auto src = std::make_unique<TSignal>(ctx);
    src->CalcMethod = M::calcm2;
    auto subfs = std::make_unique<TChanSubfsCal>();
    subfs->Channel1Cal.Refer(&cone->Channel1Cal());
    subfs->Channel2Cal.Refer(&cone->Channel2Cal());
    src->SetCalDataPoint(std::move(subfs));

    TSignal dest(ctx);
    src->AssignTo(dest);
    auto* dp = dynamic_cast<TChanSubfsCal*>(dest.CalDataPoint());
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dynamic_cast<TChanQtCal*>(dest.CalDataPoint()), nullptr);
    EXPECT_EQ(dp->Channel2Cal.Get(), &cone->Channel2Cal());
    src.reset();
    // Evaluation still works after src is destroyed, because the copied data point reads the
    // cone's calibrations, which are still alive.
    ExpectClose(Eval(dest, 3e6, 1e6), 10.0 - 10.0 / 150.0 * 50.0);

    // A source without a data point leaves the copy without one.
    TSignal bare(ctx);
    // Assigning from a signal without a data point removes the data point dest had.
    bare.AssignTo(dest);
    EXPECT_EQ(dest.CalDataPoint(), nullptr);
}

TEST(Signal, SetSignalColorStartsFromBlack) {
    TProcessContext ctx;
    TSignal s(ctx);
    s.SignalIdent = I::PH;
    s.Color = colors::Red;
    // Even a prior Red is replaced: PH ends up Black while qc ends up Blue.
    SetSignalColor(s);
    EXPECT_EQ(s.Color, colors::Black);
    s.SignalIdent = I::qc;
    SetSignalColor(s);
    EXPECT_EQ(s.Color, colors::Blue);
}

TEST(SignalList, HoldsAndHandsOutSignals) {
    TProcessContext ctx;
    TSignalList list;
    // Add rejects null with invalid_argument and sets each added signal's owner list. Items checks
    // its index and throws out_of_range beyond Count.
    EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
    TSignal& a = AddSignal(ctx, list, I::qc, M::calcm101);
    TSignal& b = AddSignal(ctx, list, I::fs, M::calcm101);
    TSignal& c = AddSignal(ctx, list, I::qc, M::calcm10);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(a.SignalList(), &list);
    EXPECT_EQ(&list.Items(2), &c);
    EXPECT_THROW(list.Items(3), std::out_of_range);

    // The lookup returns the first signal in list order with that ident: a, not c. It returns null
    // for an ident that is absent or for a null list.
    EXPECT_EQ(GetSignalFromList(I::qc, &list), &a);
    EXPECT_EQ(GetSignalFromList(I::u2, &list), nullptr);
    EXPECT_EQ(GetSignalFromList(I::qc, nullptr), nullptr);

    // Extract hands ownership back and returns null for a signal the list no longer holds. After a
    // is gone, the qc lookup finds c.
    std::unique_ptr<TSignal> taken = list.Extract(&a);
    ASSERT_EQ(taken.get(), &a);
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_TRUE(list.Contains(&b));
    EXPECT_EQ(GetSignalFromList(I::qc, &list), &c);
    EXPECT_EQ(list.Extract(&a), nullptr);

    TSignalList other;
    // Adding to another list moves the owner pointer. Clearing the first list then leaves that
    // signal alive.
    other.Add(std::move(taken));
    EXPECT_EQ(a.SignalList(), &other);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(other.Count(), 1u);
}

// The cone information's channel 1 refers to the tip signal's calibration
// while the sounding holds both.
TEST(SignalOwnership, ConeChannelOneReferringToTheTipSignal) {
    TProcessContext ctx;
    for (bool signalsFirst : {true, false}) {
        auto cone = std::make_unique<TConeInfoObject>();
        auto list = std::make_unique<TSignalList>();
        TSignal& qc = AddSignal(ctx, *list, I::qc, M::calcm101, TCaltype::ctLine, TipCal);
        // The cone refers to qc's own calibration (Area 10) instead of holding a copy of it.
        cone->ReferChannel1Cal(&CalOf(qc));
        EXPECT_EQ(cone->Channel1Cal().Area, 10.0);

        // A copy of the cone information holds its own copy of the tip.
        TConeInfoObject copy;
        cone->AssignTo(copy);
        if (signalsFirst) {
            // The reference is dropped before the signals are freed. Afterwards Channel1Cal reads
            // Area 0, and the cone no longer reaches qc's calibration.
            cone->ReferChannel1Cal(nullptr);
            list.reset();
            EXPECT_EQ(cone->Channel1Cal().Area, 0.0);
            cone.reset();
        } else {
            // Freeing the cone first leaves qc's calibration intact, so the cone does not own what
            // it refers to.
            cone.reset();
            EXPECT_EQ(CalOf(qc).Area, 10.0);
            list.reset();
        }
        // In both orders, the copy made by AssignTo keeps its own tip calibration.
        EXPECT_EQ(copy.Channel1Cal().Area, 10.0);
    }
}

// Legacy soundings: two-channel data points refer to the cone information's
// calibrations, which it frees exactly once.
TEST(SignalOwnership, LegacyDataPointsReferToTheCone) {
    TProcessContext ctx;
    for (bool coneFirst : {false, true}) {
        auto cone = std::make_unique<TConeInfoObject>();
        TipCal(cone->Channel1Cal());
        SleeveCal(cone->Channel2Cal());
        auto list = std::make_unique<TSignalList>();
        for (M m : {M::calcm2, M::calcm5}) {
            auto s = std::make_unique<TSignal>(ctx);
            s->CalcMethod = m;
            std::unique_ptr<TChanSubfsCal> dp =
                m == M::calcm5 ? std::make_unique<TChanQtCal>() : std::make_unique<TChanSubfsCal>();
            dp->Channel1Cal.Refer(&cone->Channel1Cal());
            dp->Channel2Cal.Refer(&cone->Channel2Cal());
            s->SetCalDataPoint(std::move(dp));
            list->Add(std::move(s));
        }
        auto qc = std::make_unique<TSignal>(ctx);
        qc->SetCalDataPoint(std::make_unique<TChanCal>(cone->Channel1Cal()));
        list->Add(std::move(qc));

        // A copied sounding refers to the same calibrations.
        TSignalList copy;
        for (const auto& s : *list) {
            auto c = std::make_unique<TSignal>(ctx);
            s->AssignTo(*c);
            copy.Add(std::move(c));
        }
        list.reset();
        // Items(1) is the calcm5 Qt signal. It still evaluates after the original list is gone,
        // because its copy refers to the live cone.
        ExpectClose(Eval(copy.Items(1), 3e6, 1e6), 60.0);
        if (coneFirst) {
            cone.reset();
            copy.Clear();
        } else {
            copy.Clear();
            // Clearing the copied signals leaves the cone's calibrations readable, so referring
            // data points do not free them.
            EXPECT_EQ(cone->Channel2Cal().Area, 150.0);
            cone.reset();
        }
    }
}

} // namespace
} // namespace terravox
