/*
 * Builds what a depth chart draws from measured points. PointsInDepthWindow picks the indexes
 * around the depth window, and points with a non-finite value or depth are dropped. Each run of
 * consecutive points in one pixel row is cut to its lowest and highest value, and every kept point
 * is then clamped onto the value axis. DepthChartToolTip assembles the chart's hint from
 * translated lines.
 */
#include "display/ChartPlot.h"

#include "base/Translate.h"

#include <algorithm>
#include <cmath>

namespace terravox {

// Example: axis [0, 10] and value 12 give {10, depth, asAbove}; a value exactly on a limit stays
// asInside.
TPlotPoint ClampToValueAxis(const TChartPoint& point, TValueRange axis) {
    if (point.Value < axis.Min)
        return {axis.Min, point.Depth, TAxisSide::asBelow};
    if (point.Value > axis.Max)
        return {axis.Max, point.Depth, TAxisSide::asAbove};
    return {point.Value, point.Depth, TAxisSide::asInside};
}

namespace {

bool Drawable(const TChartPoint& point) {
    return std::isfinite(point.Value) && std::isfinite(point.Depth);
}

// The pixel row of a depth; the line's ends outside the window get a row
// of their own above or below it.
int RowOf(double depth, double depthMin, double depthMax, int pixelRows) {
    // Example: a window of 0 to 10 m over 100 rows puts depth 2.35 in row 23. Every depth above
    // the window lands in row -1 and every depth below it in row 100.
    const double row = std::floor((depth - depthMin) / (depthMax - depthMin) * pixelRows);
    return static_cast<int>(std::clamp(row, -1.0, static_cast<double>(pixelRows)));
}

} // namespace

std::vector<TPlotPoint> PlotPoints(const std::vector<TChartPoint>& points, double depthMin,
                                   double depthMax, TValueRange axis, int pixelRows) {
    std::vector<std::size_t> shown;
    for (std::size_t i : PointsInDepthWindow(points, depthMin, depthMax))
        if (Drawable(points[i]))
            shown.push_back(i);

    std::vector<TPlotPoint> plotted;
    const auto emit = [&](std::size_t i) { plotted.push_back(ClampToValueAxis(points[i], axis)); };
    // With no rows, or with an empty, inverted or NaN window, RowOf has no usable span, so every
    // shown point passes through undecimated.
    if (pixelRows <= 0 || !(depthMax > depthMin)) {
        for (std::size_t i : shown)
            emit(i);
        return plotted;
    }
    // At most two points per row, over rows -1 to pixelRows.
    plotted.reserve(std::min(shown.size(), 2 * static_cast<std::size_t>(pixelRows) + 4));
    std::size_t begin = 0;
    while (begin < shown.size()) {
        const int row = RowOf(points[shown[begin]].Depth, depthMin, depthMax, pixelRows);
        std::size_t end = begin + 1;
        // A run holds only neighbours in measured order; a line that leaves a row and comes back
        // starts a new run.
        while (end < shown.size() &&
               RowOf(points[shown[end]].Depth, depthMin, depthMax, pixelRows) == row)
            ++end;
        if (end - begin <= 2) {
            for (std::size_t k = begin; k < end; ++k)
                emit(shown[k]);
        } else {
            const auto byValue = [&points](std::size_t a, std::size_t b) {
                return points[a].Value < points[b].Value;
            };
            const auto [low, high] =
                std::minmax_element(shown.begin() + static_cast<std::ptrdiff_t>(begin),
                                    shown.begin() + static_cast<std::ptrdiff_t>(end), byValue);
            // The smaller index goes first, so the pair keeps measured order. minmax_element takes
            // the first lowest and the last highest, so a flat run keeps its two ends.
            emit(std::min(*low, *high));
            if (*low != *high)
                emit(std::max(*low, *high));
        }
        begin = end;
    }
    return plotted;
}

std::string DepthChartToolTip(TDepthChartId id) {
    std::string text = tr("Ctrl+wheel: change the value scale.");
    if (!IsConeChart(id))
        text += "\n" + tr("Hold 1, 2 or 3 (X, Y, Z chart) with an arrow key: shift or scale it.");
    text += "\n" + tr("Mouse wheel or move: the other charts follow this depth window.");
    text += "\n" + tr("Values beyond the scale are drawn at its edge with an orange mark.");
    text += "\n" + tr("S: start or stop a CPT. D: start or stop a dissipation test.");
    return text;
}

} // namespace terravox
