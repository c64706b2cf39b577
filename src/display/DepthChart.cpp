#include "display/DepthChart.h"
#include "display/ChartPlot.h"
#include "display/QtText.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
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
// its line stands at (a fixed count of lines put them at 1.25 m, labelled 1.3),
// and no more of them than the axis has room to label: a narrow chart's
// labels were cut to "…".
void FollowWithRoundTicks(QValueAxis& axis, QChart& chart, Qt::Orientation orientation) {
    // Room for a label such as "12.50" across, and a line of text upright.
    const double labelPixels = orientation == Qt::Horizontal ? 48.0 : 24.0;
    const auto apply = [&axis, &chart, orientation, labelPixels] {
        const QRectF area = chart.plotArea();
        const double pixels = orientation == Qt::Horizontal ? area.width() : area.height();
        const int divisions = pixels > 0.0 ? TickDivisionsFor(pixels, labelPixels) : 5;
        const double step = NiceTickStep(axis.max() - axis.min(), divisions);
        if (step <= 0.0)
            return;
        axis.setTickAnchor(0.0);
        axis.setTickInterval(step);
        axis.setLabelFormat(QStringLiteral("%.%1f").arg(TickDecimals(step)));
    };
    axis.setTickType(QValueAxis::TicksDynamic);
    apply();
    QObject::connect(&axis, &QValueAxis::rangeChanged, &axis, apply);
    QObject::connect(&chart, &QChart::plotAreaChanged, &axis, apply);
}

} // namespace

// What a signal appends to: keeps every point and hands the line series only
// what the depth window shows, no more points than its pixel rows can show,
// and values beyond the value axis held at its edge.
class TDepthChart::TSeriesAdapter : public ISignalSeries {
public:
    TSeriesAdapter(QLineSeries* series, const TDepthChart& chart) : FLine(series), FChart(chart) {}

    void AddXY(double x, double y) override {
        FPoints.push_back({x, y});
        const TChartPoint& added = FPoints.back();
        if (FChart.FHeld || !std::isfinite(x) || !std::isfinite(y))
            return;
        const double minimum = FChart.DepthMin();
        const double maximum = FChart.DepthMax();
        const bool first = FPoints.size() == 1;
        const TChartPoint& previous = FPoints[FPoints.size() - (first ? 1 : 2)];
        if (!SegmentInDepthWindow(previous.Depth, y, minimum, maximum)) {
            FLastShown = false;
            return;
        }
        // A long window fills up point by point during a test; past what the
        // pixels can show the whole line is thinned again.
        const int rows = FChart.PixelRows();
        if (rows > 0 && FLine->count() > 2 * rows + 64) {
            Replot();
            return;
        }
        if (!first && !FLastShown)
            Append(previous);
        Append(added);
        FLastShown = true;
    }

    void Clear() override {
        FPoints.clear();
        FLine->clear();
        FMarks.clear();
        FLastShown = false;
    }

    void Replot() {
        const TValueRange axis = FChart.ValueRange();
        const auto plotted =
            PlotPoints(FPoints, FChart.DepthMin(), FChart.DepthMax(), axis, FChart.PixelRows());
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(plotted.size()));
        FMarks.clear();
        for (const TPlotPoint& point : plotted) {
            line.append(QPointF(point.Value, point.Depth));
            if (point.Side != TAxisSide::asInside)
                FMarks.push_back(point);
        }
        FLine->replace(line);
        FLastShown = LastPointShown();
    }

    QLineSeries* Line() const { return FLine; }
    const std::vector<TChartPoint>& Points() const { return FPoints; }
    const std::vector<TPlotPoint>& Marks() const { return FMarks; }

private:
    void Append(const TChartPoint& point) {
        const TPlotPoint plotted = ClampToValueAxis(point, FChart.ValueRange());
        FLine->append(plotted.Value, plotted.Depth);
        if (plotted.Side != TAxisSide::asInside)
            FMarks.push_back(plotted);
    }

    bool LastPointShown() const {
        if (FPoints.empty())
            return false;
        const double minimum = FChart.DepthMin();
        const double maximum = FChart.DepthMax();
        const double last = FPoints.back().Depth;
        const double before = FPoints.size() > 1 ? FPoints[FPoints.size() - 2].Depth : last;
        return SegmentInDepthWindow(before, last, minimum, maximum);
    }

    QLineSeries* FLine;
    const TDepthChart& FChart;
    std::vector<TChartPoint> FPoints;
    std::vector<TPlotPoint> FMarks; // drawn points held at the value axis's edge
    bool FLastShown = false;        // the newest point is the line's last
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
    FollowWithRoundTicks(*FValueAxis, *chart, Qt::Horizontal);
    FollowWithRoundTicks(*FDepthAxis, *chart, Qt::Vertical);

    std::vector<TColor> seriesColors;
    if (IsConeChart(id))
        seriesColors = {ConeSeriesColor(id)};
    else
        seriesColors = {colors::Green, colors::Blue, colors::Red};
    for (TColor color : seriesColors) {
        auto* line = new QLineSeries(chart);
        // A cosmetic pen is drawn at its pixel width without being stroked
        // as a shape, which is what made long noisy lines slow.
        QPen pen(ToQColor(color));
        pen.setWidth(2);
        pen.setCosmetic(true);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(FValueAxis);
        line->attachAxis(FDepthAxis);
        FSeries.push_back(std::make_unique<TSeriesAdapter>(line, *this));
    }
    connect(FDepthAxis, &QValueAxis::rangeChanged, this, &TDepthChart::Replot);
    connect(FValueAxis, &QValueAxis::rangeChanged, this, &TDepthChart::Replot);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        if (PixelRows() != FPlottedRows)
            Replot();
    });
    setToolTip(QString::fromStdString(DepthChartToolTip(id)));

    setChart(chart);
    // Zooming a depth range with the mouse is what the other charts follow.
    setRubberBand(QChartView::VerticalRubberBand);
    viewport()->setMouseTracking(true);
}

TDepthChart::~TDepthChart() = default;

int TDepthChart::PixelRows() const {
    return static_cast<int>(chart()->plotArea().height());
}

void TDepthChart::HoldDrawing(bool held) {
    FHeld = held;
    if (!held)
        Replot();
}

void TDepthChart::Replot() {
    FPlottedRows = PixelRows();
    for (auto& series : FSeries)
        series->Replot();
    viewport()->update();
}

const std::vector<TPlotPoint>& TDepthChart::OutOfRangeMarks(int index) const {
    if (index < 0 || index >= SeriesCount())
        throw std::out_of_range("TDepthChart::OutOfRangeMarks");
    return FSeries[static_cast<std::size_t>(index)]->Marks();
}

void TDepthChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    const double depthSpan = DepthMax() - DepthMin();
    if (plot.isEmpty() || !(depthSpan > 0.0))
        return;
    // A small orange triangle at the edge, pointing the way the value went.
    constexpr double Size = 5.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ToQColor(OutOfRangeMarkColor));
    for (const auto& series : FSeries) {
        for (const TPlotPoint& mark : series->Marks()) {
            const double y = plot.top() + (mark.Depth - DepthMin()) / depthSpan * plot.height();
            if (y < plot.top() || y > plot.bottom())
                continue;
            const bool above = mark.Side == TAxisSide::asAbove;
            const double edge = above ? plot.right() : plot.left();
            const double inward = above ? -Size : Size;
            const QPointF triangle[3] = {
                {edge, y}, {edge + inward, y - Size / 2.0}, {edge + inward, y + Size / 2.0}};
            painter->drawPolygon(triangle, 3);
        }
    }
    painter->restore();
}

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
