/*
 * Holds the plain arithmetic behind the chart axes. Ranges are widened or narrowed by a fixed
 * factor of 1.1 and optionally rounded half-even, and the wheel and key helpers return nothing
 * when the range would not change or its limits would meet. Signal identities are mapped to the
 * chart, series and scale role they feed. Grid steps, label decimals and the indexes of points
 * around a depth window are worked out from the numbers alone.
 */
#include "display/ChartScaling.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace terravox {

namespace {

// Each wheel, key or swipe step widens by this factor or narrows by its inverse.
constexpr double ScaleFactor = 1.1;

double MaybeRound(double value, bool rounded) {
    return rounded ? RoundHalfEven(value) : value;
}

// Both limits are multiplied, so the range scales about zero and not about its centre: [-5, 20]
// widened gives [-5.5, 22].
TValueRange Scaled(TValueRange r, double factor, bool rounded) {
    return {MaybeRound(r.Min * factor, rounded), MaybeRound(r.Max * factor, rounded)};
}

// Narrowing stops where the two limits would meet, which would leave an axis
// without a span.
std::optional<TValueRange> Narrowed(TValueRange r, bool rounded) {
    // Rounding can bring both limits to the same value, which would leave the axis without a span.
    const TValueRange next = Scaled(r, 1.0 / ScaleFactor, rounded);
    if (next.Min == next.Max)
        return std::nullopt;
    return next;
}

std::optional<TValueRange> IfChanged(TValueRange present, TValueRange next) {
    if (next == present)
        return std::nullopt;
    return next;
}

} // namespace

// The sentinels are compared exactly, so only a limit stored as that very float leaves the present
// limit in place.
TValueRange ApplyChartLimits(TValueRange present, float MaxChart, float MinChart) {
    if (MaxChart != ChartMaxNotSet)
        present.Max = static_cast<double>(MaxChart);
    if (MinChart != ChartMinNotSet)
        present.Min = static_cast<double>(MinChart);
    return present;
}

// OwnsScale marks the signal that sets the chart's range, and series 1 and 2 of the Mag charts are
// drawn without it. Drawn is false only for i_x, which shares IResChart with i_res. Any identity
// not listed has no place.
std::optional<TChartPlace> ChartPlaceOf(TSignalIdent identity) {
    using I = TSignalIdent;
    using C = TDepthChartId;
    switch (identity) {
    case I::qc:
    case I::qc_a:
        return TChartPlace{C::qcChart, 0, true, true};
    case I::fs:
    case I::fs_SubCone:
    case I::Qst:
        return TChartPlace{C::fsChart, 0, true, true};
    case I::u1:
    case I::u2:
    case I::u3:
        return TChartPlace{C::UChart, 0, true, true};
    case I::Rf:
        return TChartPlace{C::RfChart, 0, true, true};
    case I::i_res:
        return TChartPlace{C::IResChart, 0, true, true};
    case I::i_x:
        return TChartPlace{C::IResChart, 0, true, false};
    case I::MagX:
        return TChartPlace{C::MagXChart, 0, true, true};
    case I::Gamma_count:
    case I::EC_TVX_EC:
        return TChartPlace{C::MagXChart, 0, false, true};
    case I::MagX2:
        return TChartPlace{C::MagXChart, 1, false, true};
    case I::MagX_dif:
        return TChartPlace{C::MagXChart, 2, false, true};
    case I::MagY:
        return TChartPlace{C::MagYChart, 0, true, true};
    case I::EC_TVX_T:
        return TChartPlace{C::MagYChart, 0, false, true};
    case I::MagY2:
        return TChartPlace{C::MagYChart, 1, false, true};
    case I::MagY_dif:
        return TChartPlace{C::MagYChart, 2, false, true};
    case I::MagZ:
        return TChartPlace{C::MagZChart, 0, true, true};
    case I::MagZ2:
        return TChartPlace{C::MagZChart, 1, false, true};
    case I::MagZ_Dif:
        return TChartPlace{C::MagZChart, 2, false, true};
    default:
        return std::nullopt;
    }
}

bool IsConeChart(TDepthChartId id) {
    // Relies on the enum order: the five entries up to IResChart are the cone charts, so
    // reordering TDepthChartId changes this answer.
    return static_cast<int>(id) <= static_cast<int>(TDepthChartId::IResChart);
}

bool ChartRoundsScale(TDepthChartId id) {
    switch (id) {
    case TDepthChartId::qcChart:
    case TDepthChartId::IResChart:
    case TDepthChartId::MagYChart:
    case TDepthChartId::MagZChart:
        return true;
    default:
        return false;
    }
}

double ConeWheelMaximum(double maximum, int delta, bool rounded) {
    // Zero or negative delta widens: 100 becomes 110; a positive delta gives 100 / 1.1, about
    // 90.9.
    const double next = delta <= 0 ? maximum * ScaleFactor : maximum / ScaleFactor;
    return MaybeRound(next, rounded);
}

std::optional<TValueRange> MagWheelRange(TValueRange present, int delta, bool rounded) {
    if (delta <= 0)
        return IfChanged(present, Scaled(present, ScaleFactor, rounded));
    const auto next = Narrowed(present, rounded);
    return next ? IfChanged(present, *next) : std::nullopt;
}

std::optional<TValueRange> KeyboardScaledRange(TValueRange present, TArrowKey key, bool rounded) {
    // Left moves the window up a tenth of its span: [0, 100] becomes [10, 110]; Right gives [-10,
    // 90].
    const double tenth = (present.Max - present.Min) / 10.0;
    switch (key) {
    case TArrowKey::Left:
        return IfChanged(present, {present.Min + tenth, present.Max + tenth});
    case TArrowKey::Right:
        return IfChanged(present, {present.Min - tenth, present.Max - tenth});
    case TArrowKey::Up:
        return IfChanged(present, Scaled(present, ScaleFactor, rounded));
    case TArrowKey::Down:
        // Down narrows exactly as a positive wheel step does, including the refusal when the
        // limits would meet.
        return MagWheelRange(present, 1, rounded);
    }
    return std::nullopt;
}

TValueRange SwipeLeftRange(TValueRange present) {
    return Scaled(present, ScaleFactor, true);
}

double SwipeRightMaximum(double maximum) {
    return RoundHalfEven(maximum / ScaleFactor);
}

double TMagMovingAverage::EnterAndGetValue(double value) {
    // FNext marks the oldest slot. The sum runs over all ten slots, zeros included, so a first
    // reading of 5 returns 0.5.
    FValues[static_cast<std::size_t>(FNext)] = value;
    FNext = (FNext + 1) % Size;
    double sum = 0.0;
    for (double v : FValues)
        sum += v;
    return sum / Size;
}

void TMagMovingAverage::Reset() {
    FValues.fill(0.0);
    FNext = 0;
}

TValueRange CenteredMagRange(double average, double halfWidth) {
    return {average - halfWidth, average + halfWidth};
}

TValueRange FollowLeftAxis(TValueRange present, double value) {
    // Example: [0, 10] with value 12 becomes [5, 15]. One call moves only half a span, however far
    // the value lies outside.
    const double half = (present.Max - present.Min) / 2.0;
    if (value > present.Max)
        return {present.Min + half, present.Max + half};
    if (value < present.Min)
        return {present.Min - half, present.Max - half};
    return present;
}

TValueRange DissipationWheelRange(TValueRange present, int delta) {
    return Scaled(present, delta <= 0 ? ScaleFactor : 1.0 / ScaleFactor, false);
}

double NiceTickStep(double span, int maxDivisions) {
    if (!std::isfinite(span) || span <= 0.0 || maxDivisions < 1)
        return 0.0;
    // Example: span 37 over 5 divisions gives raw 7.4, which is above 1, 2 and 5, so the step is
    // 10. Span 100 gives raw 20 and step 20; the 1e-9 margin keeps such exact hits from rising to
    // the next factor.
    const double raw = span / maxDivisions;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * magnitude * (1.0 + 1e-9))
            return factor * magnitude;
    return 10.0 * magnitude;
}

int TickDivisionsFor(double pixels, double labelPixels) {
    if (!std::isfinite(pixels) || !(labelPixels > 0.0))
        return 5;
    // Example: 300 px with 80 px labels gives 3 divisions.
    return std::clamp(static_cast<int>(pixels / labelPixels), 1, 5);
}

int TickDecimals(double step) {
    if (!std::isfinite(step) || step <= 0.0 || step >= 1.0)
        return 0;
    // Step 0.2 needs 1 decimal and 0.05 needs 2. The 1e-9 keeps an exact 0.1 at 1 instead of 2.
    return static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

bool SegmentInDepthWindow(double fromDepth, double toDepth, double minimum, double maximum) {
    // Inclusive overlap test; the ends may come in either order.
    return std::min(fromDepth, toDepth) <= maximum && std::max(fromDepth, toDepth) >= minimum;
}

std::vector<std::size_t> PointsInDepthWindow(const std::vector<TChartPoint>& points, double minimum,
                                             double maximum) {
    std::vector<std::size_t> shown;
    // Example: window [10, 20] with depths 8, 9, 12, 25, 30 keeps 9, 12 and 25. The segments 9–12
    // and 12–25 cross the window, while 8 and 30 touch only segments outside it.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double depth = points[i].Depth;
        const bool inside = SegmentInDepthWindow(depth, depth, minimum, maximum);
        const bool fromPrevious =
            i > 0 && SegmentInDepthWindow(points[i - 1].Depth, depth, minimum, maximum);
        const bool toNext = i + 1 < points.size() &&
                            SegmentInDepthWindow(depth, points[i + 1].Depth, minimum, maximum);
        if (inside || fromPrevious || toNext)
            shown.push_back(i);
    }
    return shown;
}

} // namespace terravox
