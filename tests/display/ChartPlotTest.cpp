/*
 * Checks PlotPoints, which turns depth-ordered chart points into what a given number of pixel rows
 * can show. Per row it keeps the smallest and largest value in measured order. It holds
 * out-of-axis values at the axis edge with a side flag, leaves out values that are not numbers,
 * and keeps the nearest points just outside the depth window. A seeded noisy sounding checks that
 * thinning keeps each row's extent, and a last test checks the chart tooltips.
 */
#include "display/ChartPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <vector>

namespace terravox {

// Lets GoogleTest print a TPlotPoint in failure messages. It is found by argument-dependent lookup
// because it sits in the same namespace as the type.
void PrintTo(const TPlotPoint& p, std::ostream* os) {
    *os << "{" << p.Value << " at " << p.Depth << " m, side " << static_cast<int>(p.Side) << "}";
}

namespace {

using S = TAxisSide;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A window of 0 to 10 m over 10 pixel rows (a metre a row), values 0 to 20.
TEST(ChartPlot, KeepsWhatThePixelsShowHeldInsideTheAxis) {
    struct TCase {
        const char* Name;
        std::vector<TChartPoint> Points;
        int Rows;
        std::vector<TPlotPoint> Expected;
    };
    const TValueRange axis{0.0, 20.0};
    // Points are {value, depth}. In the second case depths 0.1 to 0.7 fall in row 0 with values 5,
    // 1, 9 and 3, so only 1 at 0.3 and 9 at 0.5 remain. In the ends case, depths −1 and 11 are the
    // nearest beyond each edge and are kept, while −2 and 12 are dropped. With 0 rows nothing is
    // thinned.
    const TCase cases[] = {
        {"a point a row is kept as it is",
         {{1, 0.5}, {2, 1.5}, {3, 2.5}},
         10,
         {{1, 0.5, S::asInside}, {2, 1.5, S::asInside}, {3, 2.5, S::asInside}}},
        {"a row's run keeps its smallest and largest, in the order measured",
         {{5, 0.1}, {1, 0.3}, {9, 0.5}, {3, 0.7}, {4, 1.5}},
         10,
         {{1, 0.3, S::asInside}, {9, 0.5, S::asInside}, {4, 1.5, S::asInside}}},
        {"largest first when it came first",
         {{5, 0.1}, {9, 0.3}, {1, 0.5}, {3, 0.7}},
         10,
         {{9, 0.3, S::asInside}, {1, 0.5, S::asInside}}},
        {"a flat run keeps its ends",
         {{2, 0.1}, {2, 0.2}, {2, 0.3}},
         10,
         {{2, 0.1, S::asInside}, {2, 0.3, S::asInside}}},
        {"beyond the axis: held at its edge and flagged",
         {{30, 0.5}, {-2, 1.5}, {20, 2.5}},
         10,
         {{20, 0.5, S::asAbove}, {0, 1.5, S::asBelow}, {20, 2.5, S::asInside}}},
        {"a spike inside a dense row survives, flagged",
         {{5, 3.1}, {35, 3.2}, {4, 3.3}, {6, 3.4}},
         10,
         {{20, 3.2, S::asAbove}, {4, 3.3, S::asInside}}},
        {"rows without samples stay empty; nothing is invented",
         {{1, 0.5}, {2, 7.5}},
         10,
         {{1, 0.5, S::asInside}, {2, 7.5, S::asInside}}},
        {"a value that is not a number is left out",
         {{1, 0.5}, {NaN, 1.5}, {3, 2.5}},
         10,
         {{1, 0.5, S::asInside}, {3, 2.5, S::asInside}}},
        {"the line's ends just outside the window are kept",
         {{1, -2}, {2, -1}, {3, 5}, {4, 11}, {5, 12}},
         10,
         {{2, -1, S::asInside}, {3, 5, S::asInside}, {4, 11, S::asInside}}},
        {"no rows known yet: every point",
         {{5, 0.1}, {1, 0.3}, {9, 0.5}},
         0,
         {{5, 0.1, S::asInside}, {1, 0.3, S::asInside}, {9, 0.5, S::asInside}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlotPoints(c.Points, 0.0, 10.0, axis, c.Rows), c.Expected) << c.Name;
}

// 10 000 noisy samples over 100 m on 400 rows: at most two points a row,
// and every row still reaches from its smallest to its largest sample.
TEST(ChartPlot, LongNoisySoundingDrawsTheSameRowsWithFewPoints) {
    // A fixed seed keeps the run repeatable. Mean 10 and spread 6 on a 0–20 axis make samples
    // cross both edges, so both side flags must appear.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(10.0, 6.0);
    std::vector<TChartPoint> points;
    for (int i = 1; i <= 10000; ++i)
        points.push_back({noise(random), i * 0.01});
    const TValueRange axis{0.0, 20.0};
    const int rows = 400;
    const std::vector<TPlotPoint> plotted = PlotPoints(points, 0.0, 100.0, axis, rows);
    // At most two per row, plus the two points allowed just beyond the window.
    EXPECT_LE(plotted.size(), 2u * rows + 2);

    using TSpan = std::pair<double, double>;
    // Groups points by row using floor(depth / 100 * rows), clamped to −1..rows. For example,
    // depth 0.26 m gives floor(1.04) = row 1. Each row gets the span from its least to its
    // greatest value, so equal maps mean no row lost its drawn extent.
    const auto spans = [rows](const auto& list, auto value) {
        std::map<int, TSpan> result;
        for (const auto& p : list) {
            const int row =
                std::clamp(static_cast<int>(std::floor(p.Depth / 100.0 * rows)), -1, rows);
            const double v = value(p);
            auto [it, fresh] = result.try_emplace(row, v, v);
            it->second = {std::min(it->second.first, v), std::max(it->second.second, v)};
        }
        return result;
    };
    const auto measured =
        spans(points, [&axis](const TChartPoint& p) { return ClampToValueAxis(p, axis).Value; });
    const auto drawn = spans(plotted, [](const TPlotPoint& p) { return p.Value; });
    EXPECT_EQ(drawn, measured);
    EXPECT_TRUE(std::any_of(plotted.begin(), plotted.end(),
                            [](const TPlotPoint& p) { return p.Side == S::asBelow; }));
    EXPECT_TRUE(std::any_of(plotted.begin(), plotted.end(),
                            [](const TPlotPoint& p) { return p.Side == S::asAbove; }));
}

TEST(ChartPlot, ToolTipNamesTheScalingKeys) {
    // Every chart's tooltip must name the wheel and key commands and the orange mark. The "Hold 1,
    // 2 or 3" text must appear exactly for the charts that IsConeChart rejects.
    for (int i = 0; i < DepthChartCount; ++i) {
        const auto id = static_cast<TDepthChartId>(i);
        const std::string tip = DepthChartToolTip(id);
        EXPECT_NE(tip.find("Ctrl+wheel"), std::string::npos) << i;
        EXPECT_NE(tip.find("S: start or stop a CPT"), std::string::npos) << i;
        EXPECT_NE(tip.find("D: start or stop a dissipation test"), std::string::npos) << i;
        EXPECT_NE(tip.find("orange mark"), std::string::npos) << i;
        // Only the magnetometer charts scale by keys.
        EXPECT_EQ(tip.find("Hold 1, 2 or 3") != std::string::npos, !IsConeChart(id)) << i;
    }
}

} // namespace
} // namespace terravox
