/*
 * A Qt dial widget that shows a value as a needle over a face split into low, OK and high coloured
 * zones. The whole face is drawn into the off-screen pixmap FPicture, and paintEvent only copies
 * that pixmap to the screen. RedrawAll rebuilds the geometry and then both layers: the outer face
 * holds the zone sectors, and the inner face holds the ticks, the caption, the needle, the knob
 * and the value text. A new value usually repaints only the inner face, and the previous value
 * text is erased by drawing it again in the face colour. Each zone is kept both as a value and as
 * a percent of the range, so a new minimum or maximum rescales the zones at the same percent.
 */
#include "display/AnalogMeter.h"

#include "base/NumberText.h"
#include "display/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace terravox {
namespace {

// The extra reserved slot is for the centre point that DrawOuterFace prepends to make each sector
// a pie wedge.
QPolygonF ToPolygon(const std::vector<TGaugePointF>& points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()) + 1);
    for (const TGaugePointF& p : points)
        polygon << QPointF(p.X, p.Y);
    return polygon;
}

QPoint ToQPoint(TGaugePoint p) {
    return {p.X, p.Y};
}

// Fixed-point texts follow the operator's decimal separator; the formatter
// takes a single character, so an exotic separator falls back to ".".
char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128
               ? static_cast<char>(point.at(0).unicode())
               : '.';
}

} // namespace

// The OK-zone and face colours are copied from the palette here, so a later palette change does
// not alter them. The closing RedrawAll builds the pixmap before the first paint.
TAnalogMeter::TAnalogMeter(QWidget* parent)
    : QWidget(parent), FLowZoneColor(Qt::yellow), FOKZoneColor(palette().color(QPalette::Midlight)),
      FHighZoneColor(Qt::red), FTickColor(Qt::black), FColor(palette().color(QPalette::Button)),
      FCaption(QStringLiteral("mV")) {
    setMinimumSize(gauge::MinDialWidth, gauge::MinDialHeight);
    // The pixmap covers every pixel in paintEvent, so Qt is told it need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    RedrawAll();
}

// Raising the minimum above the maximum drags the maximum along, so the range never goes negative.
// The zones are then rebuilt from their stored percents: with a range of 0..4 and the low zone at
// 25% (value 1), SetMin(2) moves the low zone to 2 + 2 * 0.25 = 2.5.
void TAnalogMeter::SetMin(double value) {
    FMin = value;
    if (FMax < FMin)
        FMax = FMin;
    ApplyZonePercents();
}

void TAnalogMeter::SetMax(double value) {
    FMax = value;
    if (FMin > FMax)
        FMin = FMax;
    ApplyZonePercents();
}

void TAnalogMeter::ApplyZonePercents() {
    const double range = FMax - FMin;
    FLowZoneValue = FMin + range * FLowZonePercent / 100.0;
    FHighZoneValue = FMin + range * FHighZonePercent / 100.0;
    // The current value is pulled into the new range as well, so the needle never points outside
    // the scale.
    FValue = std::clamp(FValue, FMin, FMax);
    RedrawAll();
}

// With a zero range the low percent becomes 0 and the high percent 100, so the whole scale is OK
// once the range widens. On the speed dial, 1.5 on 0..4 gives 37.5%.
void TAnalogMeter::RememberZonePercents() {
    const double range = FMax - FMin;
    FLowZonePercent = range > 0.0 ? (FLowZoneValue - FMin) / range * 100.0 : 0.0;
    FHighZonePercent = range > 0.0 ? (FHighZoneValue - FMin) / range * 100.0 : 100.0;
}

// The comparison uses the already clamped value, so calling a setter with an unchanged setting
// costs no repaint.
template <typename T> void TAnalogMeter::Change(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    RedrawAll();
}

// Out-of-range values are clamped first, so 5 on a 0..4 dial shows 4. FOldValue keeps the previous
// value so that DrawInnerFace can overwrite its text.
void TAnalogMeter::SetValue(double value) {
    value = std::clamp(value, FMin, FMax);
    if (value == FValue)
        return;
    FOldValue = FValue;
    FValue = value;
    // With the caption beside it the value text is wide enough to reach the
    // zone band, which erasing it in the background colour would damage.
    if (SizeChanged() || FCaptionPosition == TCaptionPosition::cpBottom)
        RedrawAll();
    else
        DrawInnerFace();
    // Redrawing only changes the pixmap; this call schedules the paint that shows it.
    update();
}

void TAnalogMeter::SetAngularRange(int degrees) {
    Change(FAngularRange, std::clamp(degrees, 10, 360));
}

void TAnalogMeter::SetTickCount(int count) {
    Change(FTickCount, std::clamp(count, 0, 100));
}

// The high zone is pushed up so that low never exceeds high. The recorded percents then let later
// range changes keep the zones in proportion.
void TAnalogMeter::SetLowZoneValue(double value) {
    FLowZoneValue = std::clamp(value, FMin, FMax);
    FHighZoneValue = std::max(FHighZoneValue, FLowZoneValue);
    RememberZonePercents();
    RedrawAll();
}

void TAnalogMeter::SetHighZoneValue(double value) {
    FHighZoneValue = std::clamp(value, FMin, FMax);
    FLowZoneValue = std::min(FLowZoneValue, FHighZoneValue);
    RememberZonePercents();
    RedrawAll();
}

// The stored percent is rounded, so reading it and writing it back can move the zone slightly.
int TAnalogMeter::LowZone() const {
    return static_cast<int>(RoundToInt64(FLowZonePercent));
}

int TAnalogMeter::HighZone() const {
    return static_cast<int>(RoundToInt64(FHighZonePercent));
}

// The percent is clamped to 0..100 and mapped into the range; 50 on 0..4 gives 2.0.
void TAnalogMeter::SetLowZone(int percent) {
    SetLowZoneValue(FMin + (FMax - FMin) * std::clamp(percent, 0, 100) / 100.0);
}

void TAnalogMeter::SetHighZone(int percent) {
    SetHighZoneValue(FMin + (FMax - FMin) * std::clamp(percent, 0, 100) / 100.0);
}

void TAnalogMeter::SetLowZoneColor(const QColor& color) {
    Change(FLowZoneColor, color);
}

void TAnalogMeter::SetOKZoneColor(const QColor& color) {
    Change(FOKZoneColor, color);
}

void TAnalogMeter::SetHighZoneColor(const QColor& color) {
    Change(FHighZoneColor, color);
}

void TAnalogMeter::SetTransparentZones(bool on) {
    Change(FTransparentZones, on);
}

void TAnalogMeter::SetKnobSize(int size) {
    Change(FKnobSize, std::clamp(size, 0, 255));
}

void TAnalogMeter::SetNeedleWidth(int pixels) {
    Change(FNeedleWidth, std::clamp(pixels, 0, 255));
}

void TAnalogMeter::SetTickColor(const QColor& color) {
    Change(FTickColor, color);
}

void TAnalogMeter::SetColor(const QColor& color) {
    Change(FColor, color);
}

// The caption is trimmed before the comparison, so captions that differ only in spaces do not
// cause a redraw.
void TAnalogMeter::SetCaption(const QString& caption) {
    Change(FCaption, caption.trimmed());
}

void TAnalogMeter::SetCaptionPosition(TCaptionPosition position) {
    Change(FCaptionPosition, position);
}

void TAnalogMeter::SetCaptionVertAdj(int pixels) {
    Change(FCaptionVertAdj, std::clamp(pixels, -128, 127));
}

void TAnalogMeter::SetValueVertAdj(int pixels) {
    Change(FValueVertAdj, std::clamp(pixels, -128, 127));
}

void TAnalogMeter::SetValueDigits(int digits) {
    Change(FValueDigits, std::clamp(digits, 0, 18));
}

void TAnalogMeter::SetValuePrecision(int precision) {
    // The precision is kept at 1 or more, while the digit count may be 0.
    Change(FValuePrecision, std::clamp(precision, 1, 18));
}

void TAnalogMeter::SetShowZones(bool on) {
    Change(FShowZones, on);
}

void TAnalogMeter::SetShowTicks(bool on) {
    Change(FShowTicks, on);
}

void TAnalogMeter::SetShowValue(bool on) {
    Change(FShowValue, on);
}

void TAnalogMeter::SetShowFrame(bool on) {
    Change(FShowFrame, on);
}

void TAnalogMeter::SetShowTicksScale(bool on) {
    Change(FShowTicksScale, on);
}

// The zone of the current value picks the knob colour, so the knob shows at a glance whether the
// value is low, OK or high.
QColor TAnalogMeter::KnobColor() const {
    switch (gauge::ValueZone(FValue, FMin, FMax, FLowZoneValue, FHighZoneValue)) {
    case gauge::TDialZone::dzLow:
        return FLowZoneColor;
    case gauge::TDialZone::dzHigh:
        return FHighZoneColor;
    case gauge::TDialZone::dzOK:
        break;
    }
    return FOKZoneColor;
}

// The text is fixed-point with FValueDigits decimals; on the speed dial 2.0 is shown as "2.00".
QString TAnalogMeter::ValueTextOf(double value) const {
    return QString::fromStdString(FloatToStrF(value, TFloatFormat::ffFixed, FValuePrecision,
                                              FValueDigits, DecimalSeparator()));
}

QString TAnalogMeter::ValueText() const {
    return ValueTextOf(FValue);
}

double TAnalogMeter::NeedleAngle() const {
    return gauge::ValueAngle(FValue, FMin, FMax, FAngularRange);
}

QSize TAnalogMeter::sizeHint() const {
    return {150, 105};
}

QSize TAnalogMeter::minimumSizeHint() const {
    return {gauge::MinDialWidth, gauge::MinDialHeight};
}

// A face painted in the palette's Dark colour would hide a Dark outline, so Midlight is used
// instead.
QColor TAnalogMeter::OutlineColor() const {
    const QColor shadow = palette().color(QPalette::Dark);
    return FColor == shadow ? palette().color(QPalette::Midlight) : shadow;
}

// The geometry depends on the widget size, the text height and the angular range. The pixmap is
// reallocated only when its size differs.
void TAnalogMeter::RedrawAll() {
    FGeometry = gauge::DialGeometry(width(), height(), FTextHeight, FAngularRange);
    if (FPicture.width() != FGeometry.Width || FPicture.height() != FGeometry.Height)
        FPicture = QPixmap(FGeometry.Width, FGeometry.Height);
    // A fresh face carries no earlier value text to erase.
    FOldValue = FValue;
    DrawOuterFace();
    DrawInnerFace();
    update();
}

// Each of the three sectors is drawn only when it spans a non-empty interval. The first sector is
// pinned to the start angle and the last to the end angle rather than computed from FMin and FMax.
// With transparent zones the sectors are filled in the face colour, so only their outlines remain.
void TAnalogMeter::DrawOuterFace() {
    const gauge::TDialGeometry& g = FGeometry;
    FPicture.fill(FColor);
    if (!FShowZones)
        return;
    QPainter painter(&FPicture);
    painter.setPen(QPen(OutlineColor(), 2));
    const double endAngle = 360.0 - g.StartAngle;
    const auto sector = [&](double fromValue, double toValue, const QColor& color, bool drawn,
                            bool fromStart, bool toEnd) {
        if (!drawn)
            return;
        const double from =
            fromStart ? g.StartAngle : gauge::ValueAngle(fromValue, FMin, FMax, FAngularRange);
        const double to = toEnd ? endAngle : gauge::ValueAngle(toValue, FMin, FMax, FAngularRange);
        QPolygonF pie =
            ToPolygon(gauge::EllipseArc(g.CentreX, g.CentreY, g.OuterA, g.OuterB, from, to));
        pie.prepend(QPointF(g.CentreX, g.CentreY));
        painter.setBrush(FTransparentZones ? FColor : color);
        painter.drawPolygon(pie);
    };
    sector(FMin, FLowZoneValue, FLowZoneColor, FMin < FLowZoneValue, true, false);
    sector(FLowZoneValue, FHighZoneValue, FOKZoneColor, FLowZoneValue < FHighZoneValue, false,
           false);
    sector(FHighZoneValue, FMax, FHighZoneColor, FHighZoneValue < FMax, false, true);
}

// The order matters here. The old value text is erased before the needle and knob are drawn, so
// erasing it cannot cut into them, and the new text is drawn after the knob so it sits on top.
void TAnalogMeter::DrawInnerFace() {
    const gauge::TDialGeometry& g = FGeometry;
    QPainter painter(&FPicture);
    const QColor textColor = palette().color(QPalette::WindowText);

    if (FShowZones) {
        painter.setPen(QPen(OutlineColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(ToPolygon(gauge::EllipseArc(g.CentreX, g.CentreY, g.InnerA, g.InnerB,
                                                         g.StartAngle, 360.0 - g.StartAngle)));
    }
    // Cleared with or without zones: without it the needle of every earlier
    // value would stay on the face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(FColor);
    // The ellipse is inset by 2 pixels so that the 2-pixel inner arc drawn just before it survives
    // the clearing.
    painter.drawEllipse(QRect(QPoint(g.CentreX - g.InnerA + 2, g.CentreY - g.InnerB + 2),
                              QPoint(g.CentreX + g.InnerA - 2, g.CentreY + g.InnerB - 2)));

    QFont font = this->font();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // At least two ticks are needed to mark both ends of the scale.
    if (FShowTicks && FTickCount > 1) {
        painter.setPen(QPen(FTickColor, 1));
        // Each label sits one tick length plus one text height in from the rim, so it never
        // overlaps its tick.
        const int labelInset = g.TickLength + g.TextHeight;
        for (double tick : gauge::TickValues(FMin, FMax, FTickCount)) {
            const double angle = gauge::ValueAngle(tick, FMin, FMax, FAngularRange);
            painter.drawLine(
                ToQPoint(gauge::EllipsePoint(g.CentreX, g.CentreY, g.InnerA, g.InnerB, angle)),
                ToQPoint(gauge::EllipsePoint(g.CentreX, g.CentreY, g.InnerA - g.TickLength,
                                             g.InnerB - g.TickLength, angle)));
            if (!FShowTicksScale)
                continue;
            // The number sits centred just inside the tick.
            const QString label =
                QString::fromStdString(gauge::TickLabel(tick, DecimalSeparator()));
            const TGaugePoint at = gauge::EllipsePoint(g.CentreX, g.CentreY, g.InnerA - labelInset,
                                                       g.InnerB - labelInset, angle);
            painter.drawText(QPoint(at.X - metrics.horizontalAdvance(label) / 2,
                                    at.Y - metrics.height() / 2 + metrics.ascent()),
                             label);
        }
    }

    // Value texts are drawn without smoothing so that writing the old text
    // again in the background colour removes every pixel of it.
    const auto textAt = [&](const QString& text, int top) {
        painter.drawText(
            QPoint(g.CentreX - metrics.horizontalAdvance(text) / 2, top + metrics.ascent()), text);
    };
    // At the bottom the caption follows the value, below the hub, where the
    // needle never goes; at the top the needle crosses it at mid-scale.
    const bool besideValue = FCaptionPosition == TCaptionPosition::cpBottom;
    const auto bottomText = [&](double value) {
        QString text = FShowValue ? ValueTextOf(value) : QString();
        if (besideValue && !FCaption.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + FCaption;
        return text;
    };
    // The caption at the top is drawn with an opaque background in the face colour, which blanks
    // whatever lay beneath it; the needle drawn afterwards crosses it.
    if (!besideValue) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(FColor);
        painter.setPen(textColor);
        textAt(FCaption, gauge::CaptionTop(g, FCaptionVertAdj));
        painter.setBackgroundMode(Qt::TransparentMode);
    }

    QFont valueFont = font;
    valueFont.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(valueFont);
    const int valueTop = gauge::ValueTop(g, FValueVertAdj);
    // When the caption sits beside the value, the erased text includes the caption, which is then
    // written again with the new value.
    if (FShowValue) {
        painter.setPen(FColor);
        textAt(bottomText(FOldValue), valueTop);
    }

    painter.setPen(QPen(FTickColor, FNeedleWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPoint(g.CentreX, g.CentreY),
                     ToQPoint(gauge::NeedleTip(g, NeedleAngle(), FNeedleWidth)));
    // A dark ring shifted one pixel right is drawn first as a shadow, and the filled knob in the
    // zone colour is drawn over it.
    const int knob = gauge::KnobRadius(g, FKnobSize);
    painter.setPen(QPen(palette().color(QPalette::Dark), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPoint(g.CentreX + 1, g.CentreY), knob, knob);
    const QColor knobColor = KnobColor();
    painter.setPen(knobColor);
    painter.setBrush(knobColor);
    painter.drawEllipse(QPoint(g.CentreX, g.CentreY), knob, knob);

    // If the value is hidden but the caption sits at the bottom, the caption alone is drawn here.
    // Its text never changes, so it needs no erasing.
    if (FShowValue || besideValue) {
        painter.setPen(textColor);
        textAt(bottomText(FValue), valueTop);
    }

    // The dark top and left edges with the light right and bottom edges give the frame a sunken
    // bevel.
    if (FShowFrame) {
        const int right = g.Width - 1;
        const int bottom = g.Height - 1;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, bottom, 0, 0);
        painter.drawLine(0, 0, right, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(right, 0, right, bottom);
        painter.drawLine(right, bottom, 0, bottom);
    }
}

// A hidden widget is resized at once but hears of it only when shown.
bool TAnalogMeter::SizeChanged() const {
    return FGeometry.Width != std::max(width(), gauge::MinDialWidth) ||
           FGeometry.Height != std::max(height(), gauge::MinDialHeight);
}

// A size change missed while the widget was hidden is caught here before the pixmap is copied.
void TAnalogMeter::paintEvent(QPaintEvent*) {
    if (SizeChanged())
        RedrawAll();
    QPainter painter(this);
    painter.drawPixmap(0, 0, FPicture);
}

void TAnalogMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rendering a hidden widget repeats its resize event; the face stays.
    if (SizeChanged())
        RedrawAll();
}

// A font change updates FTextHeight, which feeds the geometry. A palette change redraws because
// the outline, text and frame colours are read from the palette on every draw.
void TAnalogMeter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FTextHeight = QFontMetrics(font()).height();
        RedrawAll();
    } else if (event->type() == QEvent::PaletteChange) {
        RedrawAll();
    }
}

// The range is set before the zones, so their percents are worked out on 0..4: a red low zone up
// to 1.5, a green OK band up to 2.5 and red above it. The value is set last, once the format is in
// place. The parent widget takes ownership of the dial.
TAnalogMeter* MakeSpeedDial(QWidget* parent) {
    auto* dial = new TAnalogMeter(parent);
    dial->SetMin(0.0);
    dial->SetMax(4.0);
    dial->SetLowZoneValue(1.5);
    dial->SetHighZoneValue(2.5);
    dial->SetAngularRange(270);
    dial->SetTickCount(11);
    dial->SetLowZoneColor(Qt::red);
    dial->SetOKZoneColor(QColor(0, 128, 0));
    dial->SetHighZoneColor(Qt::red);
    dial->SetTickColor(Qt::black);
    dial->SetColor(Qt::white);
    dial->setFont(CalibriFont(19, true));
    dial->SetCaption(QStringLiteral("cm/s"));
    dial->SetCaptionVertAdj(-10);
    // "2.00 cm/s" under the hub: a caption above it hid under the needle
    // at the speed the operator aims for.
    dial->SetCaptionPosition(TCaptionPosition::cpBottom);
    dial->SetValueVertAdj(-15);
    dial->SetValueDigits(2);
    dial->SetValuePrecision(7);
    dial->SetNeedleWidth(5);
    dial->SetValue(2.0);
    return dial;
}

} // namespace terravox
