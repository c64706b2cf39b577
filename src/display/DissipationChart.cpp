/*
 * Builds a chart of pore pressure u and cone resistance qc against time on a base-10 logarithmic
 * axis, with u on the left axis and qc on an independent right axis. Every added point passes
 * through ScaleLeftAxis, which updates the running extremes, reports them as status-bar panels 4
 * and 5 through panelText, and lets FollowLeftAxis reshape the left range. While FirtsUValue is
 * set, the first AddPP_qcPoint call seeds the extremes and reports U0 on panel 3. Holding Ctrl
 * while turning the wheel rescales the left axis and keeps about ten tick intervals across it.
 */
#include "display/DissipationChart.h"

#include "base/Translate.h"
#include "display/ChartScaling.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <QPen>
#include <QWheelEvent>

namespace terravox {

namespace {

// The program's own catalogue, not Qt's, translates what the operator reads.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The value is written with three decimals, so ("Umax: ", 1.23456) gives "Umax: 1.235 MPa".
QString MPaText(const char* label, double value) {
    return QString::fromLatin1(label) + QString::number(value, 'f', 3) + QStringLiteral(" MPa");
}

// The line is parented to the chart and added to it here, because attachAxis only works for a
// series the chart already holds, so callers attach the axes afterwards.
QLineSeries* NewSeries(QChart* chart, const QString& name, const QColor& color) {
    auto* line = new QLineSeries(chart);
    line->setName(name);
    QPen pen(color);
    pen.setWidth(2);
    line->setPen(pen);
    chart->addSeries(line);
    return line;
}

// A logarithmic time axis has no place for 0 s (the first sample of every
// test) and the chart package then draws none of the curve at all, so such a
// point is left off the curve; its value still counts in the statistics.
void AppendTimePoint(QLineSeries& line, double Sec, double value) {
    // Negative times are left off as well, since only Sec > 0 is drawn.
    if (Sec > 0.0)
        line.append(Sec, value);
}

} // namespace

TDissipationChart::TDissipationChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart();
    chart->setTitle(Q(terravox::tr("Dissipation test")));

    FTimeAxis = new QLogValueAxis(chart);
    FTimeAxis->setBase(10.0);
    // The axis spans six decades, from 1 s to 1e6 s.
    FTimeAxis->setRange(1.0, 1000000.0);
    FTimeAxis->setTitleText(Q(terravox::tr("Time [sec]")));
    FTimeAxis->setLabelsAngle(-45);
    FTimeAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(FTimeAxis, Qt::AlignBottom);

    FLeftAxis = new QValueAxis(chart);
    FLeftAxis->setTitleText(Q(terravox::tr("u  [MPa]")));
    // Dynamic ticks every 0.1 MPa over -0.5 to 2.0 MPa give 25 intervals until the wheel or
    // FollowLeftAxis changes the range.
    FLeftAxis->setRange(-0.5, 2.0);
    FLeftAxis->setTickType(QValueAxis::TicksDynamic);
    FLeftAxis->setTickInterval(0.1);
    chart->addAxis(FLeftAxis, Qt::AlignLeft);

    FRightAxis = new QValueAxis(chart);
    FRightAxis->setTitleText(Q(terravox::tr("qc  [MPa]")));
    FRightAxis->setRange(0.0, 10.0);
    chart->addAxis(FRightAxis, Qt::AlignRight);

    FPorePressure = NewSeries(chart, Q(terravox::tr("Pore Pressure")), QColor(0, 128, 0));
    FPorePressure->attachAxis(FTimeAxis);
    FPorePressure->attachAxis(FLeftAxis);
    // qc uses the right axis, so its 0 to 10 MPa scale never moves with the pore pressure range.
    Fqc = NewSeries(chart, Q(terravox::tr("qc")), QColor(0, 0, 255));
    Fqc->attachAxis(FTimeAxis);
    Fqc->attachAxis(FRightAxis);

    // The view takes ownership of the chart, and through it of the axes and series parented above.
    setChart(chart);
}

void TDissipationChart::AddPPPoint(double Sec, double UValue) {
    AppendTimePoint(*FPorePressure, Sec, UValue);
    ScaleLeftAxis(UValue);
}

// U0 is depthValue / 100, not UValue, so a depthValue of 250 shows "U0: 2.500 MPa", while
// UbeginValue keeps the first u reading.
void TDissipationChart::AddPP_qcPoint(double Sec, double UValue, double qc, double depthValue) {
    AppendTimePoint(*FPorePressure, Sec, UValue);
    AppendTimePoint(*Fqc, Sec, qc);
    // The test's statistics restart before the point is counted, so Umax and
    // Umin never show the previous test's extremes.
    if (FirtsUValue) {
        FirtsUValue = false;
        UbeginValue = UValue;
        MaxValueU = UValue;
        MinValueU = UValue;
        emit panelText(3, MPaText("U0: ", depthValue / 100.0));
    }
    // On the first point the extremes already equal UValue, so Umax and Umin both show it.
    ScaleLeftAxis(UValue);
}

// The extremes start at 0 unless a first AddPP_qcPoint has seeded them, so points from AddPPPoint
// alone are compared against 0.
void TDissipationChart::ScaleLeftAxis(double Value) {
    MaxValueU = std::max(MaxValueU, Value);
    MinValueU = std::min(MinValueU, Value);
    emit panelText(4, MPaText("Umax: ", MaxValueU));
    emit panelText(5, MPaText("Umin: ", MinValueU));
    const TValueRange next = FollowLeftAxis({LeftAxisMin(), LeftAxisMax()}, Value);
    // A range from FollowLeftAxis whose minimum exceeds its maximum leaves the axis unchanged.
    SetLeftAxisRange(next.Min, next.Max);
}

void TDissipationChart::Viewqc_ppd(bool Enable) {
    FRightAxis->setVisible(Enable);
}

void TDissipationChart::ClearPPDChart() {
    FPorePressure->clear();
    Fqc->clear();
}

int TDissipationChart::PorePressurePointCount() const {
    return static_cast<int>(FPorePressure->count());
}
int TDissipationChart::qcPointCount() const {
    return static_cast<int>(Fqc->count());
}
double TDissipationChart::LeftAxisMin() const {
    return FLeftAxis->min();
}
double TDissipationChart::LeftAxisMax() const {
    return FLeftAxis->max();
}
bool TDissipationChart::qcAxisVisible() const {
    return FRightAxis->isVisible();
}

void TDissipationChart::SetLeftAxisRange(double minimum, double maximum) {
    if (minimum > maximum)
        return;
    FLeftAxis->setRange(minimum, maximum);
}

void TDissipationChart::wheelEvent(QWheelEvent* event) {
    // Without Ctrl the wheel event is accepted and returned here, so the base view never scrolls
    // the chart.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    const TValueRange next =
        DissipationWheelRange({LeftAxisMin(), LeftAxisMax()}, event->angleDelta().y());
    SetLeftAxisRange(next.Min, next.Max);
    // The tick interval follows the new span, so a range of 0 to 3 MPa ticks every 0.3 MPa.
    FLeftAxis->setTickInterval((next.Max - next.Min) / 10.0);
    event->accept();
}

} // namespace terravox
