#include "display/AnalogMeter.h"
#include "display/CompassChart.h"
#include "display/GaugeGeometry.h"

#include <QImage>
#include <QLocale>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace terravox {
namespace {

using gauge::TDialZone;

TEST(GaugeGeometry, ValueAnglesRunClockwiseFromTheStartAngle) {
    struct Case {
        double value, min, max;
        int range;
        double angle;
    };
    for (const Case& c : {Case{0, 0, 4, 270, 45}, Case{2, 0, 4, 270, 180}, Case{4, 0, 4, 270, 315},
                          Case{1, 0, 4, 180, 135}, Case{3, 3, 3, 270, 0}}) {
        EXPECT_DOUBLE_EQ(gauge::ValueAngle(c.value, c.min, c.max, c.range), c.angle)
            << c.value << " on " << c.min << ".." << c.max << " over " << c.range;
    }
}

TEST(GaugeGeometry, EllipsePointsFollowTheTrueAngle) {
    // 0 is straight down and 90 to the left: screen y grows downward.
    EXPECT_EQ(gauge::EllipsePoint(50, 50, 10, 10, 0), (TGaugePoint{50, 60}));
    EXPECT_EQ(gauge::EllipsePoint(50, 50, 10, 10, 90), (TGaugePoint{40, 50}));
    EXPECT_EQ(gauge::EllipsePoint(50, 50, 10, 10, 180), (TGaugePoint{50, 40}));
    EXPECT_EQ(gauge::EllipsePoint(50, 50, 10, 10, 270), (TGaugePoint{60, 50}));
    // On a flat ellipse the 45 degree point lies on the diagonal through the
    // centre (r = 12.65), not at the parametric angle.
    EXPECT_EQ(gauge::EllipsePoint(50, 50, 20, 10, 45), (TGaugePoint{41, 59}));
}

TEST(GaugeGeometry, DialLayoutOfTheSoundingWindowsSize) {
    const gauge::TDialGeometry g = gauge::DialGeometry(150, 105, 8, 270);
    EXPECT_EQ(g.Frame, 6);
    EXPECT_EQ(g.CentreX, 75);
    EXPECT_EQ(g.OuterA, 69);
    // Half-height 45 would drop the scale ends to the available height 83.
    EXPECT_EQ(g.OuterB, 44);
    EXPECT_EQ(g.CentreY, 50);
    EXPECT_EQ(g.InnerA, 59);
    EXPECT_EQ(g.InnerB, 34);
    EXPECT_EQ(g.TickLength, 7);
    EXPECT_EQ(gauge::CaptionTop(g, -10), 19);
    EXPECT_EQ(gauge::ValueTop(g, -15), 75);
    EXPECT_EQ(gauge::KnobRadius(g, 10), 6);

    // A scale of 180 degrees or less never dips below the centre.
    EXPECT_EQ(gauge::DialGeometry(150, 105, 8, 180).OuterB, 83);
    const gauge::TDialGeometry tiny = gauge::DialGeometry(10, 10, 40, 270);
    EXPECT_EQ(tiny.Width, 52);
    EXPECT_EQ(tiny.Height, 37);
    EXPECT_GE(tiny.OuterB, 1);
}

TEST(GaugeGeometry, KnobZoneAndTicks) {
    struct Case {
        double value, low, high;
        TDialZone zone;
    };
    for (const Case& c :
         {Case{1.5, 1.5, 2.5, TDialZone::dzLow}, Case{1.6, 1.5, 2.5, TDialZone::dzOK},
          Case{2.4, 1.5, 2.5, TDialZone::dzOK}, Case{2.5, 1.5, 2.5, TDialZone::dzHigh},
          // Zones empty on the scale are never shown.
          Case{0.0, 0.0, 2.5, TDialZone::dzOK}, Case{4.0, 1.5, 4.0, TDialZone::dzOK}}) {
        EXPECT_EQ(gauge::ValueZone(c.value, 0.0, 4.0, c.low, c.high), c.zone) << c.value;
    }
    const std::vector<double> ticks = gauge::TickValues(0.0, 4.0, 11);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_DOUBLE_EQ(ticks[1], 0.4);
    EXPECT_DOUBLE_EQ(ticks[10], 4.0);
    EXPECT_TRUE(gauge::TickValues(0.0, 4.0, 1).empty());
}

TEST(GaugeGeometry, CompassDotAndRings) {
    // Positive Y points up, 15 degrees reach the outer circle.
    EXPECT_EQ(gauge::CompassDotCentre(150, 3, -4), (TGaugePoint{90, 95}));
    EXPECT_EQ(gauge::CompassDotCentre(150, 20, 0), (TGaugePoint{175, 75}));
    // An exact half goes to the even pixel.
    EXPECT_EQ(gauge::CompassDotCentre(45, 0, 0), (TGaugePoint{22, 22}));
    EXPECT_EQ(gauge::CompassDotColor(3, -4), colors::Lime);
    EXPECT_EQ(gauge::CompassDotColor(6, 8), colors::Lime); // exactly 10
    EXPECT_EQ(gauge::CompassDotColor(8, 8), colors::Red);

    const auto circles = gauge::CompassCircles(150);
    EXPECT_EQ(circles[1].Left, 25);
    EXPECT_EQ(circles[1].Right, 125);
    EXPECT_EQ(circles[2].Left, 50);
    const auto labels = gauge::CompassLabels(160);
    EXPECT_EQ(labels[0].Text, "X");
    EXPECT_EQ(labels[0].Position, (TGaugePoint{150, 80}));
    EXPECT_EQ(labels[1].Position, (TGaugePoint{70, 10}));
    EXPECT_EQ(labels[2].Text, "15");
    EXPECT_EQ(labels[2].Position, (TGaugePoint{20, 20}));
    EXPECT_EQ(labels[4].Position, (TGaugePoint{60, 60}));
}

QColor PixelAt(QWidget& widget, QPoint at) {
    return widget.grab().toImage().pixelColor(at);
}

TEST(AnalogMeter, SpeedDialKnobFollowsTheZones) {
    std::unique_ptr<TAnalogMeter> dial(MakeSpeedDial(nullptr));
    dial->resize(150, 105);
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    for (const auto& [speed, colour] :
         {std::pair{1.5, red}, std::pair{1.6, green}, std::pair{2.5, red}, std::pair{2.0, green}}) {
        dial->SetValue(speed);
        const QPoint centre(dial->Geometry().CentreX, dial->Geometry().CentreY);
        EXPECT_EQ(dial->KnobColor(), colour) << speed;
        EXPECT_EQ(PixelAt(*dial, centre), colour) << speed;
    }
}

TEST(AnalogMeter, SpeedBeyondTheScaleStopsAtItsEnd) {
    std::unique_ptr<TAnalogMeter> dial(MakeSpeedDial(nullptr));
    dial->SetValue(6.0);
    EXPECT_DOUBLE_EQ(dial->Value(), 4.0);
    EXPECT_EQ(dial->ValueText(), QStringLiteral("4") + QLocale().decimalPoint() + "00");
    EXPECT_DOUBLE_EQ(dial->NeedleAngle(), 315.0);
    dial->SetValue(-1.0);
    EXPECT_DOUBLE_EQ(dial->NeedleAngle(), 45.0);
}

TEST(AnalogMeter, RangeAndZoneSetters) {
    TAnalogMeter dial;
    dial.SetValue(50.0);
    dial.SetMax(4.0); // zones keep their 10 % and 90 %
    EXPECT_DOUBLE_EQ(dial.LowZoneValue(), 0.4);
    EXPECT_DOUBLE_EQ(dial.HighZoneValue(), 3.6);
    EXPECT_DOUBLE_EQ(dial.Value(), 4.0);

    dial.SetLowZoneValue(3.8); // pushes the high limit along
    EXPECT_DOUBLE_EQ(dial.HighZoneValue(), 3.8);
    dial.SetHighZoneValue(9.0); // clamped to Max
    EXPECT_DOUBLE_EQ(dial.HighZoneValue(), 4.0);
    dial.SetLowZone(25);
    EXPECT_DOUBLE_EQ(dial.LowZoneValue(), 1.0);
    EXPECT_EQ(dial.HighZone(), 100);

    dial.SetMin(6.0); // Max follows, the value is pulled inside
    EXPECT_DOUBLE_EQ(dial.Max(), 6.0);
    EXPECT_DOUBLE_EQ(dial.Value(), 6.0);
    dial.SetAngularRange(400);
    EXPECT_EQ(dial.AngularRange(), 360);
    dial.SetCaption(QStringLiteral("  kN "));
    EXPECT_EQ(dial.Caption(), QStringLiteral("kN"));
}

TEST(AnalogMeter, DrawsAtItsSmallestSize) {
    std::unique_ptr<TAnalogMeter> dial(MakeSpeedDial(nullptr));
    for (const QSize size : {QSize(52, 37), QSize(5, 5)}) {
        dial->resize(size);
        dial->SetValue(dial->Value() == 1.0 ? 3.0 : 1.0);
        const QPixmap picture = dial->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 52);
        EXPECT_GE(picture.height(), 37);
    }
}

// A value change redraws only the inner face in place; what it leaves must be
// what a full redraw at the new value gives, with or without the zone band.
TEST(AnalogMeter, ValueChangeLeavesNoTraceOfTheOldNeedleOrText) {
    struct Case {
        bool zones;
        int valueVertAdj; // 5 puts the value text below the cleared inner face
        TCaptionPosition caption;
    };
    const TCaptionPosition top = TCaptionPosition::cpTop;
    for (const Case& c : {Case{true, -15, top}, Case{false, -15, top}, Case{true, 5, top},
                          Case{true, -15, TCaptionPosition::cpBottom}}) {
        std::unique_ptr<TAnalogMeter> stepped(MakeSpeedDial(nullptr));
        std::unique_ptr<TAnalogMeter> fresh(MakeSpeedDial(nullptr));
        for (TAnalogMeter* dial : {stepped.get(), fresh.get()}) {
            dial->resize(150, 105);
            dial->SetShowZones(c.zones);
            dial->SetValueVertAdj(c.valueVertAdj);
            dial->SetCaptionPosition(c.caption);
            dial->grab(); // delivers the pending resize, which redraws all
        }
        stepped->SetValue(0.3);
        stepped->SetValue(3.7);
        fresh->SetValue(3.7);
        fresh->SetKnobSize(11); // two whole redraws, back to the same look
        fresh->SetKnobSize(10);
        EXPECT_EQ(stepped->grab().toImage(), fresh->grab().toImage())
            << "zones " << c.zones << " adj " << c.valueVertAdj << " caption "
            << static_cast<int>(c.caption);
    }
}

// The speed dial's unit follows the value under the hub: above the value
// line, where the needle sweeps, the face looks the same with or without it.
TEST(AnalogMeter, TheSpeedDialsUnitStaysClearOfTheNeedle) {
    for (const double speed : {0.0, 2.0, 4.0}) {
        std::unique_ptr<TAnalogMeter> unit(MakeSpeedDial(nullptr));
        std::unique_ptr<TAnalogMeter> bare(MakeSpeedDial(nullptr));
        bare->SetCaption(QString());
        for (TAnalogMeter* dial : {unit.get(), bare.get()}) {
            dial->resize(163, 150);
            dial->SetValue(speed);
        }
        const QImage withUnit = unit->grab().toImage();
        const QImage without = bare->grab().toImage();
        const int valueTop = gauge::ValueTop(unit->Geometry(), unit->ValueVertAdj());
        ASSERT_GT(valueTop, unit->Geometry().CentreY);
        EXPECT_EQ(withUnit.copy(0, 0, 163, valueTop), without.copy(0, 0, 163, valueTop)) << speed;
        EXPECT_NE(withUnit, without) << "the unit is shown at " << speed;
    }
}

TEST(CompassChart, DotPlacementAndColour) {
    std::unique_ptr<TCompassChart> compass(MakeInclinationCompass(nullptr));
    compass->resize(150, 150);
    compass->SetPosition(3, -4);
    const QPoint expected(75 + 15, 75 + 20); // a third of the way out, down and right
    EXPECT_EQ(compass->DotCentre(), expected);
    EXPECT_EQ(compass->DotColor(), QColor(0, 255, 0));
    EXPECT_EQ(PixelAt(*compass, expected), QColor(0, 255, 0));

    compass->SetPosition(8, 8);
    EXPECT_EQ(compass->DotColor(), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(*compass, compass->DotCentre()), QColor(255, 0, 0));

    compass->SetPosition(20, 0); // off the outer ring, partly off the control
    EXPECT_GT(compass->DotCentre().x(), 150 - gauge::CompassDotRadius);
    EXPECT_FALSE(compass->grab().isNull());
}

// A cone without inclination sensor shows no dot at 0 degrees, which would
// read as a perfectly upright cone.
TEST(CompassChart, WithoutASensorShowsNoDot) {
    std::unique_ptr<TCompassChart> compass(MakeInclinationCompass(nullptr));
    compass->resize(150, 150);
    const auto limePixels = [&compass] {
        const QImage image = compass->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(compass->HasSensor());
    EXPECT_GT(limePixels(), 50);
    compass->SetHasSensor(false);
    EXPECT_EQ(limePixels(), 0);
}

TEST(CompassChart, PaintsSquare) {
    std::unique_ptr<TCompassChart> compass(MakeInclinationCompass(nullptr));
    compass->resize(120, 200);
    compass->grab();
    EXPECT_EQ(compass->height(), 120);
    EXPECT_EQ(compass->heightForWidth(90), 90);
}

} // namespace
} // namespace terravox
