#include "display/DepthChart.h"
#include "display/QtText.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QPen>

#include <stdexcept>

namespace terravox {

namespace {

TColor ConeSeriesColor(TDepthChartId id) {
    switch (id) {
    case TDepthChartId::qcChart:
        return colors::Blue;
    case TDepthChartId::fsChart:
        return colors::Red;
    case TDepthChartId::UChart:
        return colors::Green;
    case TDepthChartId::RfChart:
        return colors::Teal;
    default:
        return colors::Purple;
    }
}

// Grid lines at round values, so that every label names the depth or value
// its line stands at (a fixed count of lines put them at 1.25 m, labelled 1.3).
void FollowWithRoundTicks(QValueAxis& axis) {
    const auto apply = [&axis](qreal minimum, qreal maximum) {
        const double step = NiceTickStep(maximum - minimum);
        if (step <= 0.0)
            return;
        axis.setTickAnchor(0.0);
        axis.setTickInterval(step);
        axis.setLabelFormat(QStringLiteral("%.%1f").arg(TickDecimals(step)));
    };
    axis.setTickType(QValueAxis::TicksDynamic);
    apply(axis.min(), axis.max());
    QObject::connect(&axis, &QValueAxis::rangeChanged, &axis, apply);
}

} // namespace

// What a signal appends to: keeps every point and hands the line series only
// those the depth window shows.
class TDepthChart::TSeriesAdapter : public ISignalSeries {
public:
    TSeriesAdapter(QLineSeries* series, const QValueAxis& depthAxis)
        : FLine(series), FDepthAxis(depthAxis) {}

    void AddXY(double x, double y) override {
        FPoints.push_back({x, y});
        const double minimum = FDepthAxis.min();
        const double maximum = FDepthAxis.max();
        const bool first = FPoints.size() == 1;
        const TChartPoint& previous = FPoints[FPoints.size() - (first ? 1 : 2)];
        if (!SegmentInDepthWindow(previous.Depth, y, minimum, maximum)) {
            FLastShown = false;
            return;
        }
        if (!first && !FLastShown)
            FLine->append(previous.Value, previous.Depth);
        FLine->append(x, y);
        FLastShown = true;
    }

    void Clear() override {
        FPoints.clear();
        FLine->clear();
        FLastShown = false;
    }

    void ShowDepthWindow() {
        const auto shown = PointsInDepthWindow(FPoints, FDepthAxis.min(), FDepthAxis.max());
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(shown.size()));
        for (std::size_t i : shown)
            points.append(QPointF(FPoints[i].Value, FPoints[i].Depth));
        FLine->replace(points);
        FLastShown = !shown.empty() && shown.back() + 1 == FPoints.size();
    }

    QLineSeries* Line() const { return FLine; }
    const std::vector<TChartPoint>& Points() const { return FPoints; }

private:
    QLineSeries* FLine;
    const QValueAxis& FDepthAxis;
    std::vector<TChartPoint> FPoints;
    bool FLastShown = false; // the newest point is the line's last
};

TDepthChart::TDepthChart(TDepthChartId id, QWidget* parent) : QChartView(parent), FId(id) {
    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setTitle(QString());
    chart->setMargins(QMargins(2, 2, 2, 2));

    FValueAxis = new QValueAxis(chart);
    FValueAxis->setRange(0.0, 20.0);
    FDepthAxis = new QValueAxis(chart);
    FDepthAxis->setReverse(true);
    FDepthAxis->setRange(0.0, 5.0);
    chart->addAxis(FValueAxis, Qt::AlignTop);
    chart->addAxis(FDepthAxis, Qt::AlignLeft);
    FollowWithRoundTicks(*FValueAxis);
    FollowWithRoundTicks(*FDepthAxis);

    std::vector<TColor> seriesColors;
    if (IsConeChart(id))
        seriesColors = {ConeSeriesColor(id)};
    else
        seriesColors = {colors::Green, colors::Blue, colors::Red};
    for (TColor color : seriesColors) {
        auto* line = new QLineSeries(chart);
        QPen pen(ToQColor(color));
        pen.setWidth(2);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(FValueAxis);
        line->attachAxis(FDepthAxis);
        FSeries.push_back(std::make_unique<TSeriesAdapter>(line, *FDepthAxis));
    }
    connect(FDepthAxis, &QValueAxis::rangeChanged, this, [this] {
        for (auto& series : FSeries)
            series->ShowDepthWindow();
    });

    setChart(chart);
    // Zooming a depth range with the mouse is what the other charts follow.
    setRubberBand(QChartView::VerticalRubberBand);
    viewport()->setMouseTracking(true);
}

TDepthChart::~TDepthChart() = default;

TDepthChartId TDepthChart::Id() const {
    return FId;
}

int TDepthChart::SeriesCount() const {
    return static_cast<int>(FSeries.size());
}

ISignalSeries& TDepthChart::Series(int index) {
    if (index < 0 || index >= SeriesCount())
        throw std::out_of_range("TDepthChart::Series");
    return *FSeries[static_cast<std::size_t>(index)];
}

QLineSeries* TDepthChart::LineSeries(int index) const {
    if (index < 0 || index >= SeriesCount())
        return nullptr;
    return FSeries[static_cast<std::size_t>(index)]->Line();
}

int TDepthChart::PointCount(int index) const {
    if (index < 0 || index >= SeriesCount())
        return 0;
    return static_cast<int>(FSeries[static_cast<std::size_t>(index)]->Points().size());
}

const std::vector<TChartPoint>& TDepthChart::Points(int index) const {
    if (index < 0 || index >= SeriesCount())
        throw std::out_of_range("TDepthChart::Points");
    return FSeries[static_cast<std::size_t>(index)]->Points();
}

void TDepthChart::ClearSeries() {
    for (auto& series : FSeries)
        series->Clear();
}

double TDepthChart::ValueMin() const {
    return FValueAxis->min();
}
double TDepthChart::ValueMax() const {
    return FValueAxis->max();
}

void TDepthChart::SetValueRange(double minimum, double maximum) {
    // One call sets both, so no intermediate range ever has min above max.
    if (minimum > maximum)
        return;
    FValueAxis->setRange(minimum, maximum);
}

double TDepthChart::DepthMin() const {
    return FDepthAxis->min();
}
double TDepthChart::DepthMax() const {
    return FDepthAxis->max();
}

void TDepthChart::SetDepthRange(double minimum, double maximum) {
    if (minimum > maximum)
        return;
    FDepthAxis->setRange(minimum, maximum);
}

void TDepthChart::SetChartColors(TColor background, TColor grid, bool depthLabelsVisible) {
    const QColor backgroundColor = ToQColor(background);
    chart()->setBackgroundBrush(backgroundColor);
    FValueAxis->setGridLineColor(ToQColor(grid));
    FDepthAxis->setGridLineColor(ToQColor(grid));
    // Hidden labels are painted in the background colour rather than removed,
    // so every chart keeps the same plot width and the columns line up.
    FDepthAxis->setLabelsColor(depthLabelsVisible ? QColor(Qt::black) : backgroundColor);
    FDepthLabelsVisible = depthLabelsVisible;
}

} // namespace terravox
