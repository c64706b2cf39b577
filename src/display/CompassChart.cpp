/*
 * Draws the inclination target as a Qt widget. Each setter stores its value and calls update() to
 * schedule a repaint. paintEvent takes the rings, labels, dot centre, dot colour and resultant
 * from the gauge functions for the current width and the X and Y inclination. Without a sensor the
 * target is drawn grey with a note, and the paint ends before the dot and value.
 * MakeInclinationCompass returns a target styled for the sounding window.
 */
#include "display/CompassChart.h"
#include "display/QtText.h"

#include "display/Fonts.h"
#include "display/GaugeGeometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace terravox {
TCompassChart::TCompassChart(QWidget* parent)
    : QWidget(parent), FLineColor(Qt::green), FEdgeColor(QColor(192, 192, 192)),
      FChartBackgroundColor(Qt::white) {
    // Height-for-width in the size policy lets layouts give the widget a height equal to its
    // width.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TCompassChart::SetLineColor(const QColor& color) {
    FLineColor = color;
    update();
}

void TCompassChart::SetEdgeColor(const QColor& color) {
    FEdgeColor = color;
    update();
}

void TCompassChart::SetViewValue(bool on) {
    FViewValue = on;
    update();
}

void TCompassChart::SetHasSensor(bool on) {
    FHasSensor = on;
    update();
}

void TCompassChart::SetPosition(double x, double y) {
    FXpos = x;
    FYPos = y;
    update();
}

QPoint TCompassChart::DotCentre() const {
    const TGaugePoint centre = gauge::CompassDotCentre(width(), FXpos, FYPos);
    return {centre.X, centre.Y};
}

QColor TCompassChart::DotColor() const {
    return ToQColor(gauge::CompassDotColor(FXpos, FYPos));
}

void TCompassChart::paintEvent(QPaintEvent*) {
    const int w = width();
    // The target is round only in a square; a layout that gave more height
    // is brought back to it.
    if (height() != w)
        resize(w, w);
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, w, w), FEdgeColor);
    // Without a sensor the lines are light grey, whatever the line colour.
    const QColor lines = FHasSensor ? FLineColor : QColor(Qt::lightGray);
    painter.setPen(QPen(lines, 2));
    painter.setBrush(Qt::NoBrush);
    QFont font(ArialFamily());
    font.setPointSize(7);
    painter.setFont(font);

    for (const gauge::TCompassCircle& c : gauge::CompassCircles(w))
        painter.drawEllipse(QRect(QPoint(c.Left, c.Top), QPoint(c.Right - 1, c.Bottom - 1)));
    painter.drawLine(w / 2, 0, w / 2, w);
    painter.drawLine(0, w / 2, w, w / 2);
    const QFontMetrics metrics(font);
    for (const gauge::TCompassLabel& label : gauge::CompassLabels(w))
        painter.drawText(QPoint(label.Position.X, label.Position.Y + metrics.ascent()),
                         QString::fromStdString(label.Text));

    if (!FHasSensor) {
        QFont noteFont(ArialFamily());
        noteFont.setPointSize(9);
        painter.setFont(noteFont);
        painter.setPen(Qt::darkGray);
        const QString note = Text("no sensor");
        const QFontMetrics noteMetrics(noteFont);
        // The box is the note's width plus 2 px on each side, filled with the edge colour so the
        // cross lines do not run through the text.
        const int half = noteMetrics.horizontalAdvance(note) / 2 + 2;
        const QRect box(w / 2 - half, w / 2 - noteMetrics.height() / 2 - 1, 2 * half,
                        noteMetrics.height() + 2);
        painter.fillRect(box, FEdgeColor);
        painter.drawText(box, Qt::AlignCenter, note);
        // Returning here leaves out the dot and the value text.
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(DotColor());
    painter.drawEllipse(DotCentre(), gauge::CompassDotRadius, gauge::CompassDotRadius);

    if (FViewValue) {
        QFont valueFont(ArialFamily());
        valueFont.setPointSize(14);
        painter.setFont(valueFont);
        // The resultant is shown with one decimal and the locale's decimal separator.
        const QString text = QLocale().toString(gauge::CompassResultant(FXpos, FYPos), 'f', 1) +
                             QStringLiteral(" °");
        const QFontMetrics valueMetrics(valueFont);
        // The value sits in the bottom-left corner on a white box sized to its text.
        const QRect box(0, w - valueMetrics.height(), valueMetrics.horizontalAdvance(text),
                        valueMetrics.height());
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

TCompassChart* MakeInclinationCompass(QWidget* parent) {
    auto* compass = new TCompassChart(parent);
    compass->SetLineColor(Qt::black);
    compass->SetEdgeColor(Qt::white);
    compass->SetViewValue(false);
    // Only stored: paintEvent draws the lines with a fixed width of 2.
    compass->SetPenWidthCurve(1);
    return compass;
}

} // namespace terravox
