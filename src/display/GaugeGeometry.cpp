/*
 * Computes dial and inclination-target geometry as plain arithmetic. Angles are in degrees, with 0
 * pointing down from the centre and angles growing clockwise, so an ellipse point is x = cx -
 * r·sin and y = cy + r·cos. DialGeometry derives the frame, centre, and outer and inner half-axes
 * from the widget size, text height and angular range. CaptionTop, ValueTop, KnobRadius and
 * NeedleTip all read that struct. The compass functions map degrees of tilt into a square of side
 * width, with 15 degrees at its edge.
 */
#include "display/GaugeGeometry.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace terravox::gauge {
namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

int RoundToInt(double value) {
    // Clamping to ±1,000,000 before narrowing keeps huge values from overflowing int.
    return static_cast<int>(std::clamp<std::int64_t>(RoundToInt64(value), -1'000'000, 1'000'000));
}

// The distance from the centre to the ellipse along `angle`.
double EllipseRadius(double a, double b, double angle) {
    // This is the polar form of an ellipse, r = ab / sqrt(b²sin² + a²cos²), so angle 0 gives b
    // (straight down) and angle 90 gives a. When both half-axes are 0 the result is 0.
    const double s = std::sin(angle * DegToRad);
    const double c = std::cos(angle * DegToRad);
    const double denominator = std::sqrt(b * b * s * s + a * a * c * c);
    return denominator > 0.0 ? a * b / denominator : 0.0;
}

} // namespace

double StartAngle(int angularRange) {
    // A range of 270 gives 45, so the scale runs from 45 to 315 degrees.
    return (360.0 - angularRange) / 2.0;
}

double ValueAngle(double value, double min, double max, int angularRange) {
    if (max == min)
        return 0.0;
    // The value 50 on a 0 to 100 scale with a 270-degree range gives 270·0.5 + 45 = 180, which
    // points straight up.
    return angularRange * (value - min) / (max - min) + StartAngle(angularRange);
}

TGaugePointF EllipsePointF(double centreX, double centreY, double a, double b, double angle) {
    const double r = EllipseRadius(a, b, angle);
    return {centreX - r * std::sin(angle * DegToRad), centreY + r * std::cos(angle * DegToRad)};
}

TGaugePoint EllipsePoint(int centreX, int centreY, int a, int b, double angle) {
    const TGaugePointF p = EllipsePointF(centreX, centreY, a, b, angle);
    return {RoundToInt(p.X), RoundToInt(p.Y)};
}

std::vector<TGaugePointF> EllipseArc(double centreX, double centreY, double a, double b,
                                     double fromAngle, double toAngle) {
    std::vector<TGaugePointF> points;
    // A reversed sweep collapses to 0, which still yields two identical points. A sweep of 90.5
    // degrees takes 91 steps, each just under a degree.
    const double sweep = std::max(0.0, toAngle - fromAngle);
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep)));
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        points.push_back(EllipsePointF(centreX, centreY, a, b, fromAngle + sweep * i / steps));
    return points;
}

int FrameWidth(int width, int height) {
    // A 200×120 dial gets a frame of 320/40 = 8.
    return (width + height) / 40;
}

int OuterHalfHeight(int outerHalfWidth, int availableHeight, double startAngle) {
    if (availableHeight < 1)
        return 1;
    // When the scale's ends sit at or above the centre, the whole available height becomes the
    // half-height.
    if (startAngle >= 90.0)
        return availableHeight;
    // Below 90 degrees the ends of the scale drop below the centre, and the
    // more so the taller the ellipse, so the search always ends.
    int b = availableHeight / 2;
    while (b + EllipsePoint(0, 0, outerHalfWidth, b, startAngle).Y < availableHeight)
        ++b;
    // The loop stops at the first b that reaches the available height, so b - 1 is the last value
    // below it.
    return std::max(1, b - 1);
}

TDialGeometry DialGeometry(int width, int height, int textHeight, int angularRange) {
    TDialGeometry g;
    g.Width = std::max(width, MinDialWidth);
    g.Height = std::max(height, MinDialHeight);
    g.TextHeight = textHeight;
    g.Frame = FrameWidth(g.Width, g.Height);
    g.StartAngle = StartAngle(angularRange);
    g.CentreX = g.Width / 2;
    g.OuterA = g.CentreX - g.Frame;
    // Room for the value text, one text height plus 2 pixels, is taken from the bottom. For a
    // 200×120 dial with text height 8 this leaves 120 - 16 - 10 = 94.
    const int available = g.Height - 2 * g.Frame - (textHeight + 2);
    g.OuterB = OuterHalfHeight(g.OuterA, available, g.StartAngle);
    g.CentreY = g.Frame + g.OuterB;
    // At 200×120 the band is 320/25 = 12, so OuterA 92 gives InnerA 80, and TickLength is 320/35 =
    // 9.
    const int band = (g.Width + g.Height) / 25;
    g.InnerA = std::max(0, g.OuterA - band);
    g.InnerB = std::max(0, g.OuterB - band);
    g.TickLength = (g.Width + g.Height) / 35;
    return g;
}

int CaptionTop(const TDialGeometry& g, int captionVertAdj) {
    // Integer division truncates toward zero, as the layout expects.
    return (2 * g.CentreY - g.Frame - g.InnerB - 1) / 2 + captionVertAdj;
}

int ValueTop(const TDialGeometry& g, int valueVertAdj) {
    // The value text's top sits one text height plus a pixel above the bottom frame, shifted by
    // valueVertAdj.
    return g.Height + valueVertAdj - g.Frame - g.TextHeight - 1;
}

int KnobRadius(const TDialGeometry& g, int knobSize) {
    // Multiplying before dividing keeps precision: at 200×120 with knobSize 10 the radius is
    // 3200/400 = 8.
    return (g.Width + g.Height) * knobSize / 400;
}

TGaugePoint NeedleTip(const TDialGeometry& g, double angle, int needleWidth) {
    return EllipsePoint(g.CentreX, g.CentreY, g.InnerA - needleWidth - 1,
                        g.InnerB - needleWidth - 1, angle);
}

TDialZone ValueZone(double value, double min, double max, double lowZoneValue,
                    double highZoneValue) {
    // A value equal to a zone's boundary falls in that zone. The low test runs first, so a value
    // in both zones counts as low.
    if (min < lowZoneValue && value <= lowZoneValue)
        return TDialZone::dzLow;
    if (highZoneValue < max && value >= highZoneValue)
        return TDialZone::dzHigh;
    return TDialZone::dzOK;
}

std::vector<double> TickValues(double min, double max, int tickCount) {
    std::vector<double> values;
    // Fewer than two ticks would make tickCount - 1 zero or negative, so no values are produced.
    if (tickCount < 2)
        return values;
    values.reserve(static_cast<std::size_t>(tickCount));
    for (int i = 0; i < tickCount; ++i)
        values.push_back(min + (max - min) * i / (tickCount - 1));
    return values;
}

std::string TickLabel(double value, char decimalSeparator) {
    const double size = std::fabs(value);
    // The tests are strict, so exactly 1000 keeps its plain form while 1500 is divided by 1000 and
    // marked "k".
    if (size > 1'000'000.0)
        return FloatToStrGeneral(value / 1'000'000.0, decimalSeparator) + "M";
    if (size > 1'000.0)
        return FloatToStrGeneral(value / 1'000.0, decimalSeparator) + "k";
    return FloatToStrGeneral(value, decimalSeparator);
}

double CompassResultant(double x, double y) {
    return std::sqrt(x * x + y * y);
}

TGaugePoint CompassDotCentre(int width, double x, double y) {
    const double half = width / 2.0;
    // Y is subtracted so that positive tilt points up. With width 200, x = 15 lands at 200 (the
    // edge) and y = 7.5 lands at 100 - 50 = 50.
    return {RoundToInt(half + x / CompassFullScale * half),
            RoundToInt(half - y / CompassFullScale * half)};
}

TColor CompassDotColor(double x, double y) {
    // The limit is inclusive: (6, 8) has a resultant of exactly 10 and is drawn lime.
    return CompassResultant(x, y) <= CompassLimeLimit ? colors::Lime : colors::Red;
}

std::array<TCompassCircle, 3> CompassCircles(int width) {
    std::array<TCompassCircle, 3> circles;
    for (int ring = 0; ring < 3; ++ring) {
        // Ring k is inset width·k/6 from each side. At width 120 the rings span 0–120, 20–100 and
        // 40–80, so their radii of 60, 40 and 20 match 15, 10 and 5 degrees.
        const int low = RoundToInt(width * ring / 6.0);
        const int high = RoundToInt(width * (6 - ring) / 6.0);
        circles[static_cast<std::size_t>(ring)] = {low, low, high, high};
    }
    return circles;
}

std::array<TCompassLabel, 5> CompassLabels(int width) {
    const double w = width;
    const double diagonal = std::sqrt(2.0) * w;
    const auto ring = [&](int k) {
        // Because 0.707·√2 is about 1, this lands near k·width/8. At width 120 the ring labels sit
        // at 15, 30 and 45.
        const int at = RoundToInt(k * 0.707 * diagonal / 8.0);
        return TGaugePoint{at, at};
    };
    return {{
        {"X", {RoundToInt(15.0 * w / 16.0), RoundToInt(w / 2.0)}},
        {"Y", {RoundToInt(7.0 * w / 16.0), RoundToInt(w / 16.0)}},
        {"15", ring(1)},
        {"10", ring(2)},
        {"5", ring(3)},
    }};
}

} // namespace terravox::gauge
