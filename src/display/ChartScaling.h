#pragma once

// The arithmetic of the depth charts and the dissipation chart, kept free of
// the widgets so every rule can be checked on its own.

#include "model/CptTypes.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace terravox {

enum class TDepthChartId {
    qcChart,
    fsChart,
    UChart,
    RfChart,
    IResChart,
    MagXChart,
    MagYChart,
    MagZChart
};
constexpr int DepthChartCount = 8;

struct TValueRange {
    double Min = 0.0;
    double Max = 0.0;
    bool operator==(const TValueRange&) const = default;
};

// Calibration limits with these values leave the chart's limit as it is.
constexpr float ChartMaxNotSet = 9999999999.0f;
constexpr float ChartMinNotSet = -9999999999.0f;

// The value range after applying a signal's calibration limits.
TValueRange ApplyChartLimits(TValueRange present, float MaxChart, float MinChart);

// Where a signal is drawn. `Drawn` false: the signal sets the scale only.
struct TChartPlace {
    TDepthChartId Chart = TDepthChartId::qcChart;
    int SeriesIndex = 0;
    bool OwnsScale = false;
    bool Drawn = true;
};
std::optional<TChartPlace> ChartPlaceOf(TSignalIdent identity);

bool IsConeChart(TDepthChartId id);
// Charts whose value limits are kept whole when scaled by wheel or keys.
bool ChartRoundsScale(TDepthChartId id);

// Ctrl+wheel over a cone chart: the new value-axis maximum.
double ConeWheelMaximum(double maximum, int delta, bool rounded);
// Ctrl+wheel over a magnetometer chart; nothing when the limits would meet.
std::optional<TValueRange> MagWheelRange(TValueRange present, int delta, bool rounded);

enum class TArrowKey { Left, Right, Up, Down };
// Arrow-key scaling of magnetometer chart 1, 2 or 3 (rounded for 2 and 3);
// nothing when the range would not change.
std::optional<TValueRange> KeyboardScaledRange(TValueRange present, TArrowKey key, bool rounded);

// Swipes on the qc chart: left widens both limits, right narrows the maximum.
TValueRange SwipeLeftRange(TValueRange present);
double SwipeRightMaximum(double maximum);

// The magnetometer's mean of the last ten readings; starts as ten zeros.
class TMagMovingAverage {
public:
    static constexpr int Size = 10;
    // Enters `value` in place of the oldest and returns the new mean.
    double EnterAndGetValue(double value);
    void Reset();

private:
    std::array<double, Size> FValues{};
    int FNext = 0;
};

// The value range that centres a magnetometer chart on `average` with
// half-width `halfWidth`.
TValueRange CenteredMagRange(double average, double halfWidth);

// The dissipation chart's left axis after a new pore pressure: half a span up
// when above, half a span down when below.
TValueRange FollowLeftAxis(TValueRange present, double value);
// Ctrl+wheel over the dissipation chart.
TValueRange DissipationWheelRange(TValueRange present, int delta);

// The distance between the grid lines of an axis spanning `span`: 1, 2 or 5
// times a power of ten, giving at most `maxDivisions` divisions (and more
// than a third of that); 0 for an empty or unusable span. `TickDecimals` is
// how many decimals its labels need.
double NiceTickStep(double span, int maxDivisions = 5);
// How many divisions an axis of `pixels` length has room for when each label
// needs `labelPixels`: at least one, at most five.
int TickDivisionsFor(double pixels, double labelPixels);
int TickDecimals(double step);

// A point of a depth chart: the value across, the length down.
struct TChartPoint {
    double Value = 0.0;
    double Depth = 0.0;
};

// Only what a depth window shows is handed to the chart, so painting costs the
// same at 2 m as at 200 m. A point is shown when it lies in the window or ends
// a line segment that crosses it.
bool SegmentInDepthWindow(double fromDepth, double toDepth, double minimum, double maximum);
std::vector<std::size_t> PointsInDepthWindow(const std::vector<TChartPoint>& points, double minimum,
                                             double maximum);

} // namespace terravox
