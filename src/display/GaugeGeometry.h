#pragma once

// The arithmetic of the speed dial and the inclination target, kept free of Qt
// so every pixel decision can be checked without drawing.

#include "base/Color.h"

#include <array>
#include <string>
#include <vector>

namespace terravox {

struct TGaugePoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGaugePoint&, const TGaugePoint&) = default;
};

// A point of an ellipse before rounding, for outlines drawn as polygons.
struct TGaugePointF {
    double X = 0.0;
    double Y = 0.0;
};

namespace gauge {

constexpr int MinDialWidth = 52;
constexpr int MinDialHeight = 37;
// The text height used until the dial is given a font.
constexpr int DefaultTextHeight = 8;

// Angles in degrees: 0 points straight down from the centre and angles grow
// clockwise (90 left, 180 up, 270 right).
double StartAngle(int angularRange);
// The angle of `value` on the scale; 0 when the scale has no range.
double ValueAngle(double value, double min, double max, int angularRange);

// The point of the ellipse with half-axes (a, b) at `angle`, rounded half to
// even, and the same point unrounded.
TGaugePoint EllipsePoint(int centreX, int centreY, int a, int b, double angle);
TGaugePointF EllipsePointF(double centreX, double centreY, double a, double b, double angle);
// Points along the ellipse from `fromAngle` to `toAngle` (clockwise), both
// ends included, at most a degree apart.
std::vector<TGaugePointF> EllipseArc(double centreX, double centreY, double a, double b,
                                     double fromAngle, double toAngle);

int FrameWidth(int width, int height);
// The largest outer half-height whose ellipse, cut off at the start angle,
// fits in `availableHeight`.
int OuterHalfHeight(int outerHalfWidth, int availableHeight, double startAngle);

// Everything the dial's drawing needs from its size, font and scale.
struct TDialGeometry {
    int Width = 0;
    int Height = 0;
    int TextHeight = DefaultTextHeight;
    int Frame = 0;
    double StartAngle = 0.0;
    int CentreX = 0;
    int CentreY = 0;
    int OuterA = 0;
    int OuterB = 0;
    int InnerA = 0;
    int InnerB = 0;
    // How much shorter the tick ellipse's half-axes are than the inner ones.
    int TickLength = 0;
};
// Sizes below the dial's minimum are taken as the minimum.
TDialGeometry DialGeometry(int width, int height, int textHeight, int angularRange);

int CaptionTop(const TDialGeometry& g, int captionVertAdj);
int ValueTop(const TDialGeometry& g, int valueVertAdj);
int KnobRadius(const TDialGeometry& g, int knobSize);
// The end of the needle: on the inner ellipse shrunk by the needle width + 1.
TGaugePoint NeedleTip(const TDialGeometry& g, double angle, int needleWidth);

enum class TDialZone { dzLow, dzOK, dzHigh };
// The zone the knob shows for `value`; a zone that is empty on the scale is
// never chosen.
TDialZone ValueZone(double value, double min, double max, double lowZoneValue,
                    double highZoneValue);
// The values the ticks stand for; none for fewer than two ticks.
std::vector<double> TickValues(double min, double max, int tickCount);
// The number written at a tick, thousands and millions abbreviated ("2k", "1.5M").
std::string TickLabel(double value, char decimalSeparator = '.');

// Inclination target of side `width`: 15 degrees reach the outer circle.
constexpr double CompassFullScale = 15.0;
constexpr double CompassLimeLimit = 10.0;
constexpr int CompassDotRadius = 6;
double CompassResultant(double x, double y);
// Positive Y points up.
TGaugePoint CompassDotCentre(int width, double x, double y);
TColor CompassDotColor(double x, double y);

struct TCompassCircle {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
// The 15, 10 and 5 degree rings, outer first.
std::array<TCompassCircle, 3> CompassCircles(int width);

struct TCompassLabel {
    std::string Text;
    TGaugePoint Position; // top left of the text
};
// "X", "Y" and the ring labels "15", "10", "5".
std::array<TCompassLabel, 5> CompassLabels(int width);

} // namespace gauge
} // namespace terravox
