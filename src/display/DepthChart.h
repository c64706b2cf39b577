#pragma once

// One depth chart of the sounding window: values along the top, penetration
// length in metres down the left side.

#include "base/Color.h"
#include "display/ChartPlot.h"
#include "display/ChartScaling.h"
#include "model/SignalClass.h"

#include <QtCharts/QChartView>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace terravox {

class TDepthChart : public QChartView {
    Q_OBJECT
public:
    explicit TDepthChart(TDepthChartId id, QWidget* parent = nullptr);
    ~TDepthChart() override;

    TDepthChartId Id() const;
    // 1 series on the cone charts; 3 on the magnetometer charts: 0 the first
    // (green), 1 the "2" series (blue), 2 the difference series (red).
    int SeriesCount() const;
    ISignalSeries& Series(int index);
    int PointCount(int index) const;
    void ClearSeries();

    double ValueMin() const;
    double ValueMax() const;
    // Applied in an order that never lets the minimum exceed the maximum.
    void SetValueRange(double minimum, double maximum);
    TValueRange ValueRange() const { return {ValueMin(), ValueMax()}; }

    double DepthMin() const;
    double DepthMax() const;
    void SetDepthRange(double minimum, double maximum);

    // Background, grid colour of both axes, and whether the depth labels show.
    void SetChartColors(TColor background, TColor grid, bool depthLabelsVisible);
    bool DepthLabelsVisible() const { return FDepthLabelsVisible; }
    int Tag() const { return 0; }

    // Every point added, and the line series that draws those in the depth window.
    const std::vector<TChartPoint>& Points(int index) const;
    QLineSeries* LineSeries(int index) const;
    // The drawn points of a series held at the value axis's edge; each gets
    // an orange mark there.
    const std::vector<TPlotPoint>& OutOfRangeMarks(int index) const;
    static constexpr TColor OutOfRangeMarkColor = RGBColor(255, 140, 0);
    // While held, added points are only kept; releasing draws them all at
    // once (a sounding read from a file).
    void HoldDrawing(bool held);
    // Height of the plot in pixels: how many depth rows a line can show.
    int PixelRows() const;
    QValueAxis* ValueAxis() const { return FValueAxis; }
    QValueAxis* DepthAxis() const { return FDepthAxis; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    class TSeriesAdapter;

    // Hands every series' depth window to its line again.
    void Replot();

    TDepthChartId FId;
    QValueAxis* FValueAxis = nullptr;
    QValueAxis* FDepthAxis = nullptr;
    std::vector<std::unique_ptr<TSeriesAdapter>> FSeries;
    bool FDepthLabelsVisible = true;
    int FPlottedRows = 0;
    bool FHeld = false;
};

} // namespace terravox
