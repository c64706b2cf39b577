#pragma once

// What a depth chart's line is made of, kept free of the widgets: the points
// of the depth window, at most what its pixel rows can show, each held inside
// the value axis with a flag when it lies beyond.

#include "display/ChartScaling.h"

#include <string>
#include <vector>

namespace terravox {

// Where a value lies against the value axis.
enum class TAxisSide { asInside, asBelow, asAbove };

// A point as drawn: the value clamped to the value axis, and on which side
// of it the measured value lay.
struct TPlotPoint {
    double Value = 0.0;
    double Depth = 0.0;
    TAxisSide Side = TAxisSide::asInside;
    friend bool operator==(const TPlotPoint&, const TPlotPoint&) = default;
};

TPlotPoint ClampToValueAxis(const TChartPoint& point, TValueRange axis);

// The points that draw `points` in the depth window [depthMin, depthMax] over
// `pixelRows` rows. Where more than two points share a pixel row, only the
// smallest and the largest value of each run of them is kept (in the order
// measured; a flat run keeps its ends), which draws the same pixels;
// elsewhere every point is kept. A
// value that is not a number is left out. 0 rows: no decimation.
std::vector<TPlotPoint> PlotPoints(const std::vector<TChartPoint>& points, double depthMin,
                                   double depthMax, TValueRange axis, int pixelRows);

// How a depth chart's tooltip tells the user to scale it.
std::string DepthChartToolTip(TDepthChartId id);

} // namespace terravox
