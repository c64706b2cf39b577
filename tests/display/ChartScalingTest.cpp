/*
 * Tests the pure helpers behind the depth charts: how the wheel, arrow keys and swipes scale or
 * shift a value axis, the magnetometer moving average and centring, how the dissipation axis
 * follows new points, calibration limits, where each signal is drawn, which points a depth window
 * keeps, and how grid steps are chosen. Each test gives inputs and expected results, so the
 * numbers in the tables define the rules the display code must keep.
 */
#include "display/ChartScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace terravox {
namespace {

// A wheel turned towards the user (negative delta, or zero) multiplies the maximum by 1.1, and one
// turned away divides it by 1.1. When rounded, the result is then rounded to a whole number. For
// example, 50 / 1.1 = 45.45 becomes 45 and 25 × 1.1 = 27.5 becomes 28.
TEST(ChartScaling, ConeWheelScalesTheMaximumAndRoundsOnlyWhenAsked) {
    struct Case {
        double maximum;
        int delta;
        bool rounded;
        double expected;
    };
    // The case 5.0 shows that a rounded scale cannot shrink below a point: 5 / 1.1 = 4.545 rounds
    // back to 5, so repeated turns leave it there.
    const std::vector<Case> cases = {
        {50.0, -120, true, 55.0},     // qc, wheel towards the user
        {50.0, 120, true, 45.0},      // qc, 45.45... rounds to 45
        {50.0, 0, true, 55.0},        // no delta counts as towards the user
        {1.0, -120, false, 1.1},      // fs keeps fractions
        {1.0, 120, false, 1.0 / 1.1}, // 0.909...
        {5.0, 120, true, 5.0},        // 4.545... rounds back: the scale sticks at small values
        {25.0, -120, true, 28.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum << " delta " << c.delta);
        // The tolerance allows for 1.0 / 1.1 and 1.1 not being exact in binary.
        EXPECT_NEAR(ConeWheelMaximum(c.maximum, c.delta, c.rounded), c.expected, 1e-12);
    }
}

// MagWheelRange scales both limits by the same 1.1 factor and returns an empty optional when it
// makes no range. Here {-10, 10} turned towards the user gives {-11, 11}.
TEST(ChartScaling, MagnetometerWheelScalesBothLimitsUnlessTheyWouldMeet) {
    // X: unrounded.
    auto wider = MagWheelRange({-10.0, 10.0}, -120, false);
    ASSERT_TRUE(wider);
    EXPECT_NEAR(wider->Min, -11.0, 1e-12);
    EXPECT_NEAR(wider->Max, 11.0, 1e-12);
    auto narrower = MagWheelRange({1.0, 2.0}, 120, false);
    ASSERT_TRUE(narrower);
    EXPECT_NEAR(narrower->Max, 2.0 / 1.1, 1e-12);
    // Y and Z: rounded, and the test is made on the rounded limits.
    EXPECT_FALSE(MagWheelRange({1.0, 2.0}, 120, true));  // rounds back to 1 and 2
    // An empty result comes back even without rounding when the two limits are already equal.
    EXPECT_FALSE(MagWheelRange({1.0, 1.0}, 120, false)); // limits that meet are never made
    EXPECT_FALSE(MagWheelRange({0.6, 1.4}, 120, true));  // both would round to 1
    // Rounded case: 20 / 1.1 = 18.18 gives 18 and 30 / 1.1 = 27.27 gives 27. Towards the user, 22
    // and 33 are already whole.
    EXPECT_EQ(MagWheelRange({20.0, 30.0}, 120, true), (TValueRange{18.0, 27.0}));
    EXPECT_EQ(MagWheelRange({20.0, 30.0}, -120, true), (TValueRange{22.0, 33.0}));
}

// Left and Right shift both limits by +1 or -1 and ignore rounding. Up multiplies both limits by
// 1.1 and Down divides them by 1.1, rounding when asked. The -5 to 15 case shows rounding half to
// even: -5.5 becomes -6 and 16.5 becomes 16. An empty optional means the range stays as it is.
TEST(ChartScaling, KeyboardScaling) {
    struct Case {
        TValueRange present;
        TArrowKey key;
        bool rounded;
        std::optional<TValueRange> expected;
    };
    const std::vector<Case> cases = {
        {{0.0, 10.0}, TArrowKey::Left, false, TValueRange{1.0, 11.0}},
        {{0.0, 10.0}, TArrowKey::Right, true, TValueRange{-1.0, 9.0}}, // shifts are never rounded
        {{-5.0, 15.0}, TArrowKey::Up, true, TValueRange{-6.0, 16.0}},  // -5.5 to even, 16.5 to even
        {{10.0, 20.0}, TArrowKey::Up, false, TValueRange{11.0, 22.0}},
        {{11.0, 22.0}, TArrowKey::Down, true, TValueRange{10.0, 20.0}},
        {{1.0, 2.0}, TArrowKey::Down, true, std::nullopt}, // both round to 1: nothing changes
        {{0.0, 0.0}, TArrowKey::Up, true, std::nullopt},   // no span: nothing to scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present.Min << ".." << c.present.Max << " key "
                                        << static_cast<int>(c.key));
        const auto got = KeyboardScaledRange(c.present, c.key, c.rounded);
        // Checking has_value first stops the loop from dereferencing an empty optional when an
        // expected range is missing.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(got->Min, c.expected->Min, 1e-12);
            EXPECT_NEAR(got->Max, c.expected->Max, 1e-12);
        }
    }
    // Unrounded, {1, 2} divided by 1.1 gives about 0.909 and 1.818, so a range comes back.
    // Rounded, the same key gives none.
    const auto down = KeyboardScaledRange({1.0, 2.0}, TArrowKey::Down, false);
    ASSERT_TRUE(down); // unrounded (chart 1) the limits still differ
    EXPECT_NEAR(down->Min, 1.0 / 1.1, 1e-12);
}

TEST(ChartScaling, SwipesScaleTheQcChartInWholeNumbers) {
    // A left swipe scales both qc limits up by 1.1 and rounds half to even: -5.5 becomes -6 and 55
    // stays 55. A right swipe touches only the maximum: 50 / 1.1 gives 45, and 1 / 1.1 rounds back
    // to 1.
    EXPECT_EQ(SwipeLeftRange({-5.0, 50.0}), (TValueRange{-6.0, 55.0})); // -5.5 to even
    EXPECT_EQ(SwipeRightMaximum(50.0), 45.0);
    EXPECT_EQ(SwipeRightMaximum(1.0), 1.0);
}

// The average covers ten entries and starts with ten zeros, so each entry of 10 raises the mean by
// 1 until the tenth entry, where it reaches 10.
TEST(ChartScaling, MovingAverageStartsWithTenZeros) {
    TMagMovingAverage average;
    std::vector<double> means;
    for (int i = 0; i < 12; ++i)
        means.push_back(average.EnterAndGetValue(10.0));
    EXPECT_DOUBLE_EQ(means[0], 1.0);
    EXPECT_DOUBLE_EQ(means[4], 5.0);
    EXPECT_DOUBLE_EQ(means[8], 9.0);
    EXPECT_DOUBLE_EQ(means[9], 10.0); // the last zero has dropped out
    EXPECT_DOUBLE_EQ(means[11], 10.0);
    // After twelve entries of 10, adding 20 leaves nine 10s and one 20 in the window, which gives
    // a mean of 11.
    EXPECT_DOUBLE_EQ(average.EnterAndGetValue(20.0), 11.0); // the oldest ten goes
    // Reset puts the zeros back, so the next mean is again 10 / 10 = 1.
    average.Reset();
    EXPECT_DOUBLE_EQ(average.EnterAndGetValue(10.0), 1.0);
}

TEST(ChartScaling, CentringPutsTheMeanInTheMiddle) {
    // The range is the mean plus or minus the half-width passed as the second argument: 40 ± 5
    // gives 35 to 45.
    EXPECT_EQ(CenteredMagRange(40.0, 5.0), (TValueRange{35.0, 45.0}));
    EXPECT_EQ(CenteredMagRange(-3.0, 0.5), (TValueRange{-3.5, -2.5}));
}

TEST(ChartScaling, DissipationAxisFollowsHalfASpanPerPoint) {
    TValueRange axis{-0.5, 2.0};
    EXPECT_EQ(FollowLeftAxis(axis, 1.0), axis); // inside: no move
    EXPECT_EQ(FollowLeftAxis(axis, 2.0), axis); // on the limit: no move
    // A jump of several spans: each point moves the axis by half a span only.
    std::vector<double> maxima;
    for (int point = 0; point < 6; ++point) {
        axis = FollowLeftAxis(axis, 8.0);
        maxima.push_back(axis.Max);
    }
    EXPECT_EQ(maxima, (std::vector<double>{3.25, 4.5, 5.75, 7.0, 8.25, 8.25}));
    EXPECT_DOUBLE_EQ(axis.Max - axis.Min, 2.5);
    // Below the axis the move goes down: -0.6 < -0.5, so both limits drop by 1.25.
    EXPECT_EQ(FollowLeftAxis({-0.5, 2.0}, -0.6), (TValueRange{-1.75, 0.75}));
}

TEST(ChartScaling, DissipationWheelScalesBothLimits) {
    // Negative delta multiplies both limits by 1.1 (-0.5 becomes -0.55 and 2.0 becomes 2.2), and
    // positive delta divides them.
    const TValueRange wider = DissipationWheelRange({-0.5, 2.0}, -120);
    EXPECT_NEAR(wider.Min, -0.55, 1e-12);
    EXPECT_NEAR(wider.Max, 2.2, 1e-12);
    const TValueRange narrower = DissipationWheelRange({-0.5, 2.0}, 120);
    EXPECT_NEAR(narrower.Max, 2.0 / 1.1, 1e-12);
}

TEST(ChartScaling, NotSetCalibrationLimitsLeaveTheAxis) {
    const TValueRange present{1.0, 30.0};
    // Each limit that is set replaces that side of the present range. A limit equal to
    // ChartMaxNotSet or ChartMinNotSet leaves that side alone.
    EXPECT_EQ(ApplyChartLimits(present, 50.0f, -2.0f), (TValueRange{-2.0, 50.0}));
    EXPECT_EQ(ApplyChartLimits(present, ChartMaxNotSet, -2.0f), (TValueRange{-2.0, 30.0}));
    EXPECT_EQ(ApplyChartLimits(present, 50.0f, ChartMinNotSet), (TValueRange{1.0, 50.0}));
    // As a calibration file stores them.
    EXPECT_EQ(ApplyChartLimits(present, static_cast<float>(9999999999.0),
                               static_cast<float>(-9999999999.0)),
              present);
}

// ChartPlaceOf gives the chart, the series index, whether the signal's limits set the chart's
// scale, and whether its line is drawn. A signal can own a scale without being drawn, as i_x does
// on the IRes chart. Magnetometer second-sensor and difference signals go to series 1 and 2.
TEST(ChartScaling, SignalPlaces) {
    using I = TSignalIdent;
    using C = TDepthChartId;
    struct Case {
        I identity;
        C chart;
        int series;
        bool ownsScale;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {I::qc, C::qcChart, 0, true, true},
        {I::qc_a, C::qcChart, 0, true, true},
        {I::Qst, C::fsChart, 0, true, true},
        {I::fs_SubCone, C::fsChart, 0, true, true},
        {I::u3, C::UChart, 0, true, true},
        {I::Rf, C::RfChart, 0, true, true},
        {I::i_res, C::IResChart, 0, true, true},
        {I::i_x, C::IResChart, 0, true, false},
        {I::EC_TVX_EC, C::MagXChart, 0, false, true},
        {I::Gamma_count, C::MagXChart, 0, false, true},
        {I::MagX2, C::MagXChart, 1, false, true},
        {I::MagX_dif, C::MagXChart, 2, false, true},
        {I::EC_TVX_T, C::MagYChart, 0, false, true},
        {I::MagY, C::MagYChart, 0, true, true},
        {I::MagZ_Dif, C::MagZChart, 2, false, true},
        {I::MagZ2, C::MagZChart, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.identity));
        const auto place = ChartPlaceOf(c.identity);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->Chart, c.chart);
        EXPECT_EQ(place->SeriesIndex, c.series);
        EXPECT_EQ(place->OwnsScale, c.ownsScale);
        EXPECT_EQ(place->Drawn, c.drawn);
    }
    // These signals have no chart place, so an empty optional comes back.
    for (I none : {I::i_y, I::Temperature, I::Depth_signal, I::Qt, I::MagXGradient, I::fs_a})
        EXPECT_FALSE(ChartPlaceOf(none)) << static_cast<int>(none);
}

TEST(ChartScaling, DepthWindowKeepsEverySegmentThatCrossesIt) {
    struct Case {
        std::vector<double> depths;
        std::vector<std::size_t> shown;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{4.0}, {}},
        {{2.0}, {0}},
        {{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, {1, 2, 3, 4, 5, 6, 7}}, // one beyond each edge
        {{0.0, 10.0}, {0, 1}},               // a jump across the whole window
        {{0.0, 0.5, 0.9, 3.5, 3.6}, {2, 3}}, // the crossing segment only
        {{3.0, 1.0, 3.0}, {0, 1, 2}},        // depth going back up (a rod pulled) still drawn
    };
    for (const Case& c : cases) {
        std::vector<TChartPoint> points;
        for (double depth : c.depths)
            points.push_back({1.0, depth});
        EXPECT_EQ(PointsInDepthWindow(points, 1.0, 3.0), c.shown) << c.depths.size() << " points";
    }
}

TEST(ChartScaling, GridLinesAtRoundValues) {
    struct Case {
        double span;
        double step;
        int decimals;
    };
    // The steps are 1, 2 or 5 times a power of ten, chosen so the span holds at most about five
    // steps: 15 gives 5 (three steps) and 10 gives 2 (five steps). The number of decimals is what
    // the step needs, so 0.05 gets 2.
    const std::vector<Case> cases = {
        {1.0, 0.2, 1},   {5.0, 1.0, 0}, {10.0, 2.0, 0},  {15.0, 5.0, 0},  {25.0, 5.0, 0},
        {50.0, 10.0, 0}, {0.5, 0.1, 1}, {0.05, 0.01, 2}, {18.18, 5.0, 0}, {0.2, 0.05, 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NiceTickStep(c.span), c.step, 1e-12) << c.span;
        EXPECT_EQ(TickDecimals(NiceTickStep(c.span)), c.decimals) << c.span;
    }
    // A zero, negative, NaN or infinite span gives a step of 0.
    for (double unusable : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(NiceTickStep(unusable), 0.0) << unusable;
}

TEST(ChartScaling, FewerGridLinesWhereTheAxisHasNoRoomForTheirLabels) {
    // A narrow sleeve-friction chart: 150 pixels hold three labels of 48.
    EXPECT_EQ(TickDivisionsFor(150.0, 48.0), 3);
    // With room for three divisions, a span of 0.25 takes step 0.1 (2.5 divisions) and not 0.05 (5
    // divisions), which the single-argument call gives.
    EXPECT_NEAR(NiceTickStep(0.25, 3), 0.1, 1e-12);
    EXPECT_NEAR(NiceTickStep(0.25), 0.05, 1e-12);
    // Even when no label fits, at least one division is kept.
    EXPECT_EQ(TickDivisionsFor(20.0, 48.0), 1);
    // The count is capped at five however wide the axis is. The loop that follows checks that, for
    // every span and room tried, span divided by step never goes over the room.
    EXPECT_EQ(TickDivisionsFor(2000.0, 48.0), 5);
    // Any span and room: never more divisions than there is room for.
    for (double span : {0.07, 0.25, 1.0, 3.3, 18.18, 250.0})
        for (int room = 1; room <= 5; ++room)
            EXPECT_LE(span / NiceTickStep(span, room), room + 1e-9) << span << " in " << room;
}

} // namespace
} // namespace terravox
