/*
 * Drives the Qt chart widgets with real events and checks their state: TDepthChart axes, ticks,
 * clipping of values and depth windows, and point thinning; BindSignalsToCharts putting signals
 * and their scales on the eight charts; the cone and magnetometer groups reacting to wheel, mouse,
 * key, swipe and timer input; and TDissipationChart. TChartSet owns the eight charts in id order
 * and hands groups and binding the pointer arrays they take. The helpers send synthetic events to
 * a chart's viewport, because the charts read input from there.
 */
#include "display/DepthChart.h"
#include "display/ChartBinding.h"
#include "display/ChartGroup.h"
#include "display/DissipationChart.h"
#include "display/QtText.h"

#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace terravox {
namespace {

// Passed to BindSignalsToCharts. The cone charts get it as their background, and every one but qc
// also gets it as the depth label colour, which hides those labels.
constexpr TColor Background = RGBColor(250, 240, 230);
// Silver is expected back as the grid line colour (192, 192, 192) on both axes.
constexpr TColor Grid = colors::Silver;

// The eight charts of a sounding window, in TDepthChartId order.
struct TChartSet {
    // Owned keeps the charts alive. All holds raw pointers to them in TDepthChartId order, the
    // shape BindSignalsToCharts and the groups accept. The constructor fills both, so it relies on
    // DepthChartCount being 8.
    std::vector<std::unique_ptr<TDepthChart>> Owned;
    std::array<TDepthChart*, 8> All{};
    TChartSet() {
        for (int i = 0; i < DepthChartCount; ++i) {
            Owned.push_back(std::make_unique<TDepthChart>(static_cast<TDepthChartId>(i)));
            All[static_cast<std::size_t>(i)] = Owned.back().get();
        }
    }
    TDepthChart& operator[](TDepthChartId id) { return *All[static_cast<std::size_t>(id)]; }
    // Ids 0 to 4 are the cone charts and 5 to 7 the magnetometer charts. These subsets build
    // TConeChartGroup and TMagChartGroup.
    std::array<TDepthChart*, 5> Cone() const { return {All[0], All[1], All[2], All[3], All[4]}; }
    std::array<TDepthChart*, 3> Mag() const { return {All[5], All[6], All[7]}; }
};

// Makes a signal in the sounding's context with the given identity and chart limits, then returns
// the reference that cpt.AddSignal gives back, so the test can check the signal after binding.
TSignal& AddSignal(TCpt& cpt, TSignalIdent identity, float maxChart, float minChart) {
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = identity;
    signal->MaxChart = maxChart;
    signal->MinChart = minChart;
    return cpt.AddSignal(std::move(signal));
}

void ExpectValueRange(const TDepthChart& chart, double minimum, double maximum) {
    EXPECT_DOUBLE_EQ(chart.ValueMin(), minimum);
    EXPECT_DOUBLE_EQ(chart.ValueMax(), maximum);
}

void ExpectDepthRange(const TDepthChart& chart, double minimum, double maximum) {
    EXPECT_DOUBLE_EQ(chart.DepthMin(), minimum);
    EXPECT_DOUBLE_EQ(chart.DepthMax(), maximum);
}

// The event carries only a vertical angle delta (±120 is one notch) at a fixed point. sendEvent
// delivers it synchronously, so the chart's range has changed by the time this returns.
void SendWheel(TDepthChart& chart, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(20, 20);
    QWheelEvent wheel(at, chart.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.viewport(), &wheel);
}

// A move with no buttons pressed is enough to make a group copy the depth window.
void SendMouseMove(TDepthChart& chart) {
    const QPointF at(30, 40);
    QMouseEvent move(QEvent::MouseMove, at, chart.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.viewport(), &move);
}

// Depth is on a reversed left axis, so it grows downward, and values run along the top.
TEST(DepthChart, ValuesAlongTheTopDepthDownTheLeft) {
    TDepthChart chart(TDepthChartId::fsChart);
    ASSERT_EQ(chart.ValueAxis()->alignment(), Qt::AlignTop);
    ASSERT_EQ(chart.DepthAxis()->alignment(), Qt::AlignLeft);
    EXPECT_TRUE(chart.DepthAxis()->isReverse());
    EXPECT_FALSE(chart.ValueAxis()->isReverse());
    EXPECT_TRUE(chart.chart()->title().isEmpty());
    EXPECT_FALSE(chart.chart()->legend()->isVisible());

    chart.SetValueRange(-1.0, 3.5);
    chart.SetDepthRange(3.0, 8.0);
    ExpectValueRange(chart, -1.0, 3.5);
    ExpectDepthRange(chart, 3.0, 8.0);
    // A range whose minimum is above its maximum is never applied.
    chart.SetValueRange(10.0, 5.0);
    ExpectValueRange(chart, -1.0, 3.5);

    // Points are (value, length).
    chart.Series(0).AddXY(0.25, 4.5);
    ASSERT_EQ(chart.PointCount(0), 1);
    ASSERT_EQ(chart.LineSeries(0)->count(), 1);
    EXPECT_EQ(chart.LineSeries(0)->at(0), QPointF(0.25, 4.5));
    EXPECT_EQ(chart.LineSeries(0)->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(chart.LineSeries(0)->pen().width(), 2);
    chart.ClearSeries();
    EXPECT_EQ(chart.PointCount(0), 0);
    // An fs chart has one series, so index 1 throws.
    EXPECT_THROW(chart.Series(1), std::out_of_range);

    // Magnetometer charts have three series, one each for the first sensor, the second sensor and
    // the difference, drawn green, blue and red.
    TDepthChart mag(TDepthChartId::MagYChart);
    ASSERT_EQ(mag.SeriesCount(), 3);
    EXPECT_EQ(mag.LineSeries(0)->pen().color(), QColor(0, 128, 0));
    EXPECT_EQ(mag.LineSeries(1)->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(mag.LineSeries(2)->pen().color(), QColor(255, 0, 0));
}

// Every label must name the depth its grid line stands at: at 5 m a line
// every metre, never at 1.25 m labelled "1.3".
TEST(DepthChart, GridLinesFollowTheRangeAtRoundValues) {
    TDepthChart chart(TDepthChartId::fsChart);
    QValueAxis& depth = *chart.DepthAxis();
    QValueAxis& value = *chart.ValueAxis();
    struct Case {
        QValueAxis* axis;
        double minimum, maximum, interval;
        const char* format;
    };
    const Case cases[] = {
        {&depth, 0.0, 5.0, 1.0, "%.0f"},  {&depth, 3.0, 8.0, 1.0, "%.0f"},
        {&depth, 0.0, 25.0, 5.0, "%.0f"}, {&depth, 0.0, 1.0, 0.2, "%.1f"},
        {&value, 0.0, 0.5, 0.1, "%.1f"},  {&value, 0.0, 22.0, 5.0, "%.0f"},
    };
    for (const Case& c : cases) {
        if (c.axis == &depth)
            chart.SetDepthRange(c.minimum, c.maximum);
        else
            chart.SetValueRange(c.minimum, c.maximum);
        EXPECT_EQ(c.axis->tickType(), QValueAxis::TicksDynamic);
        EXPECT_DOUBLE_EQ(c.axis->tickAnchor(), 0.0);
        EXPECT_NEAR(c.axis->tickInterval(), c.interval, 1e-12) << c.maximum;
        EXPECT_EQ(c.axis->labelFormat(), QString::fromLatin1(c.format)) << c.maximum;
    }
}

TEST(DepthChart, TheLineHoldsWhatTheDepthWindowShows) {
    TDepthChart chart(TDepthChartId::qcChart);
    chart.SetDepthRange(0.0, 5.0);
    // 401 points 0.02 m apart cover 0 to 8 m.
    for (int i = 0; i <= 400; ++i)
        chart.Series(0).AddXY(i % 7, i * 0.02); // 0 to 8 m
    EXPECT_EQ(chart.PointCount(0), 401);
    QLineSeries& line = *chart.LineSeries(0);
    // With the window at 0 to 5 m, points 0 to 250 lie inside, and point 251 at 5.02 m ends the
    // segment that leaves the window: 252 in all.
    ASSERT_EQ(line.count(), 252); // 0 to 5 m and the first point below
    EXPECT_DOUBLE_EQ(line.at(251).y(), 5.02);

    // With the window at 3 to 8 m, the line runs from point 149 (2.98 m, value 149 % 7 = 2) to
    // point 400 at 8.0 m, which is again 252 points.
    chart.SetDepthRange(3.0, 8.0); // the window moves down as the test goes on
    ASSERT_EQ(line.count(), 252);
    EXPECT_DOUBLE_EQ(line.at(0).y(), 2.98);
    EXPECT_DOUBLE_EQ(line.at(0).x(), 149 % 7);
    // The segment from 8.0 to 8.02 starts on the window's edge, so 8.02 is drawn. The next segment
    // lies wholly below, so 8.04 is stored but not drawn.
    chart.Series(0).AddXY(1.0, 8.02); // ends the segment from 8 m: drawn
    chart.Series(0).AddXY(2.0, 8.04); // entirely below: kept, not drawn
    EXPECT_EQ(line.count(), 253);
    // The segment from 8.04 back to 7.0 crosses into the window, so both ends are added: 253 + 2 =
    // 255, with 8.04 at index 253.
    chart.Series(0).AddXY(3.0, 7.0); // back into the window: joined to the point before
    EXPECT_EQ(line.count(), 255);
    EXPECT_EQ(line.at(253), QPointF(2.0, 8.04));
    EXPECT_EQ(chart.PointCount(0), 404);

    chart.ClearSeries();
    EXPECT_EQ(line.count(), 0);
    EXPECT_EQ(chart.PointCount(0), 0);
}

// Counts pixels of exactly the out-of-range mark colour in a grab of the widget.
int OrangePixels(TDepthChart& chart) {
    const QImage image = chart.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == ToQColor(TDepthChart::OutOfRangeMarkColor) ? 1 : 0;
    return count;
}

// A qc of 30 MPa on the 0 to 20 axis stays on the chart: held at the edge
// with a mark, until the scale is widened to show it.
TEST(DepthChart, ValuesBeyondTheAxisStayVisibleAtItsEdge) {
    TDepthChart chart(TDepthChartId::qcChart);
    // The widget is shown and events are processed so that it has a laid-out size to grab.
    chart.resize(300, 400);
    chart.show();
    QApplication::processEvents();
    chart.SetValueRange(0.0, 20.0);
    chart.SetDepthRange(0.0, 5.0);
    chart.Series(0).AddXY(10.0, 1.0);
    chart.Series(0).AddXY(30.0, 2.0);
    chart.Series(0).AddXY(-3.0, 3.0);
    QLineSeries& line = *chart.LineSeries(0);
    // Clipped values replace the true ones on the line: 30 is drawn at 20 and -3 at 0. Each gets a
    // mark on the side it left from, and the mark is painted.
    ASSERT_EQ(line.count(), 3);
    EXPECT_EQ(line.at(1), QPointF(20.0, 2.0));
    EXPECT_EQ(line.at(2), QPointF(0.0, 3.0));
    const std::vector<TPlotPoint> marks{{20.0, 2.0, TAxisSide::asAbove},
                                        {0.0, 3.0, TAxisSide::asBelow}};
    EXPECT_EQ(chart.OutOfRangeMarks(0), marks);
    EXPECT_GT(OrangePixels(chart), 10);

    // Once the axis covers -5 to 40, the true value is drawn again and the marks go away.
    chart.SetValueRange(-5.0, 40.0);
    EXPECT_EQ(line.at(1), QPointF(30.0, 2.0));
    EXPECT_TRUE(chart.OutOfRangeMarks(0).empty());
    EXPECT_EQ(OrangePixels(chart), 0);
    EXPECT_EQ(chart.toolTip().toStdString(), DepthChartToolTip(TDepthChartId::qcChart));
}

// A long noisy sounding, read at once or added sample by sample, is handed
// to the line as no more points than the plot has pixel rows for.
TEST(DepthChart, DrawsNoMorePointsThanItsRowsCanShow) {
    // Runs once with drawing held during the loading and once sample by sample, to check that both
    // paths thin the line.
    for (const bool held : {true, false}) {
        TDepthChart chart(TDepthChartId::fsChart);
        chart.resize(200, 300);
        chart.show();
        QApplication::processEvents();
        const int rows = chart.PixelRows();
        ASSERT_GT(rows, 100);
        chart.SetDepthRange(0.0, 100.0);
        chart.HoldDrawing(held);
        // 10000 points 0.01 m apart alternate between 1 and 3, so each pixel row gets many points
        // and a large spread.
        for (int i = 1; i <= 10000; ++i)
            chart.Series(0).AddXY(i % 2 == 0 ? 1.0 : 3.0, i * 0.01);
        chart.HoldDrawing(false);
        EXPECT_EQ(chart.PointCount(0), 10000);
        // Every point is stored, but the line gets at most twice the row count plus 66, so it
        // holds about two points per pixel row and some extra. A cosmetic pen keeps the same width
        // whatever the transform.
        EXPECT_LE(chart.LineSeries(0)->count(), 2 * rows + 66) << held;
        EXPECT_TRUE(chart.LineSeries(0)->pen().isCosmetic());
    }
}

// i_x is added after i_res and shares the IRes chart without a line, so its limits of -25 to 25
// are the ones left on that chart. Depth_signal has no chart and stays unbound.
TEST(ChartBinding, ConeSoundingSignalsGoToTheirChartsWithTheirScales) {
    TProcessContext context;
    TCpt cpt(context);
    TSignal& qc = AddSignal(cpt, TSignalIdent::qc, 50.0f, 0.0f);
    TSignal& fs = AddSignal(cpt, TSignalIdent::fs, 1.0f, ChartMinNotSet);
    TSignal& u2 = AddSignal(cpt, TSignalIdent::u2, ChartMaxNotSet, -0.5f);
    TSignal& rf = AddSignal(cpt, TSignalIdent::Rf, 10.0f, 0.0f);
    TSignal& ires = AddSignal(cpt, TSignalIdent::i_res, 15.0f, 0.0f);
    TSignal& ix = AddSignal(cpt, TSignalIdent::i_x, 25.0f, -25.0f); // later: its scale wins
    TSignal& depth = AddSignal(cpt, TSignalIdent::Depth_signal, 30.0f, 0.0f);

    TChartSet charts;
    charts[TDepthChartId::fsChart].SetValueRange(-0.25, 5.0);
    // The fs chart is set to -0.25 to 5 first. Because fs has no minimum set, only its maximum of
    // 1 is applied, which gives -0.25 to 1.
    ASSERT_TRUE(BindSignalsToCharts(cpt, charts.All, nullptr, false, false, Background, Grid));

    EXPECT_EQ(qc.Pointseries(), &charts[TDepthChartId::qcChart].Series(0));
    EXPECT_EQ(fs.Pointseries(), &charts[TDepthChartId::fsChart].Series(0));
    EXPECT_EQ(u2.Pointseries(), &charts[TDepthChartId::UChart].Series(0));
    EXPECT_EQ(rf.Pointseries(), &charts[TDepthChartId::RfChart].Series(0));
    EXPECT_EQ(ires.Pointseries(), &charts[TDepthChartId::IResChart].Series(0));
    EXPECT_EQ(ix.Pointseries(), nullptr);
    EXPECT_EQ(depth.Pointseries(), nullptr);

    struct Scale {
        TDepthChartId chart;
        double min, max;
    };
    // u2 has no maximum, so the U chart keeps its own maximum of 20 and takes only -0.5 as its
    // minimum.
    for (const Scale& s :
         {Scale{TDepthChartId::qcChart, 0.0, 50.0}, Scale{TDepthChartId::fsChart, -0.25, 1.0},
          Scale{TDepthChartId::UChart, -0.5, 20.0}, Scale{TDepthChartId::RfChart, 0.0, 10.0},
          Scale{TDepthChartId::IResChart, -25.0, 25.0}}) {
        SCOPED_TRACE(static_cast<int>(s.chart));
        ExpectValueRange(charts[s.chart], s.min, s.max);
    }

    // Colours: only the qc chart shows its depth numbers.
    for (int i = 0; i < 5; ++i) {
        // Only the qc chart, index 0, shows depth labels. The others draw their labels in the
        // background colour.
        TDepthChart& chart = *charts.All[static_cast<std::size_t>(i)];
        EXPECT_EQ(chart.DepthLabelsVisible(), i == 0);
        EXPECT_EQ(chart.chart()->backgroundBrush().color(), QColor(250, 240, 230));
        EXPECT_EQ(chart.DepthAxis()->gridLineColor(), QColor(192, 192, 192));
        EXPECT_EQ(chart.ValueAxis()->gridLineColor(), QColor(192, 192, 192));
        EXPECT_EQ(chart.DepthAxis()->labelsColor() == QColor(250, 240, 230), i != 0);
    }

    // A sounding read back from the program's own file shows its pore
    // pressure only when it is in use.
    u2.SetPointseries(nullptr);
    // With the fifth argument true and the fourth false, u2 is neither bound nor allowed to set
    // its minimum, so the U chart's minimum stays 0.0. With both true, u2 is bound again.
    TChartSet imported;
    BindSignalsToCharts(cpt, imported.All, nullptr, false, true, Background, Grid);
    EXPECT_EQ(u2.Pointseries(), nullptr);
    EXPECT_DOUBLE_EQ(imported[TDepthChartId::UChart].ValueMin(), 0.0);
    BindSignalsToCharts(cpt, imported.All, nullptr, true, true, Background, Grid);
    EXPECT_EQ(u2.Pointseries(), &imported[TDepthChartId::UChart].Series(0));
}

// MagX, MagX2 and MagX_dif fill series 0, 1 and 2 of the X chart. Only MagX owns the scale, so the
// chart takes -60 to 60 and not the 0 to 2 of the others.
TEST(ChartBinding, MagnetometerDifferencesAreFollowedWhenTheSecondSensorIsThere) {
    TProcessContext context;
    TCpt cpt(context);
    TSignal& x = AddSignal(cpt, TSignalIdent::MagX, 60.0f, -60.0f);
    TSignal& x2 = AddSignal(cpt, TSignalIdent::MagX2, 1.0f, 0.0f); // no scale of its own
    TSignal& xdif = AddSignal(cpt, TSignalIdent::MagX_dif, 2.0f, 0.0f);
    TChartSet charts;
    TMagChartGroup mag(charts.Mag(), nullptr);
    BindSignalsToCharts(cpt, charts.All, &mag, true, false, Background, Grid);
    EXPECT_EQ(x.Pointseries(), &charts[TDepthChartId::MagXChart].Series(0));
    EXPECT_EQ(x2.Pointseries(), &charts[TDepthChartId::MagXChart].Series(1));
    EXPECT_EQ(xdif.Pointseries(), &charts[TDepthChartId::MagXChart].Series(2));
    ExpectValueRange(charts[TDepthChartId::MagXChart], -60.0, 60.0);
    // Binding with a group sets the group's X and Z sources to the difference signals. Z is set to
    // MagZ_Dif here even though no Z signals were added.
    EXPECT_EQ(mag.MagXSignalIDentSource, TSignalIdent::MagX_dif);
    EXPECT_EQ(mag.MagZSignalIDentSource, TSignalIdent::MagZ_Dif);
}

TEST(ConeChartGroup, CtrlWheelScalesTheMaximumOfTheChartUnderTheMouse) {
    TChartSet charts;
    TConeChartGroup group(charts.Cone(), nullptr);
    TDepthChart& qc = charts[TDepthChartId::qcChart];
    TDepthChart& fs = charts[TDepthChartId::fsChart];
    qc.SetValueRange(0.0, 50.0);
    fs.SetValueRange(0.0, 1.0);

    // The qc chart rounds, so one notch gives 50 × 1.1 = 55, and the other way gives 45 from
    // 45.45. The minimum stays 0.
    SendWheel(qc, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(qc.ValueMax(), 55.0);
    qc.SetValueRange(0.0, 50.0);
    SendWheel(qc, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(qc.ValueMax(), 45.0);
    EXPECT_DOUBLE_EQ(qc.ValueMin(), 0.0);

    // The fs chart does not round, so it gets 1.1 and 0.909.
    SendWheel(fs, -120, Qt::ControlModifier);
    EXPECT_NEAR(fs.ValueMax(), 1.1, 1e-6);
    fs.SetValueRange(0.0, 1.0);
    SendWheel(fs, 120, Qt::ControlModifier);
    EXPECT_NEAR(fs.ValueMax(), 1.0 / 1.1, 1e-6);
    EXPECT_DOUBLE_EQ(qc.ValueMax(), 45.0); // the other charts keep their scale

    // Without Ctrl the value scale stays; the depth window is shared instead.
    fs.SetDepthRange(2.0, 7.0);
    // Without Ctrl the value axis is not scaled, and the depth window of the chart under the mouse
    // is copied to the other cone charts.
    SendWheel(fs, 120, Qt::NoModifier);
    EXPECT_NEAR(fs.ValueMax(), 1.0 / 1.1, 1e-6);
    ExpectDepthRange(qc, 2.0, 7.0);
}

TEST(ConeChartGroup, MouseMoveCopiesTheDepthWindowAtMostOncePer250ms) {
    TChartSet charts;
    TConeChartGroup group(charts.Cone(), nullptr);
    TDepthChart& u = charts[TDepthChartId::UChart];
    u.SetDepthRange(3.0, 8.0);
    EXPECT_FALSE(group.ScrollTimerActive());
    // The first move copies the mover's depth window to every cone chart and starts the group's
    // scroll timer.
    SendMouseMove(u);
    EXPECT_TRUE(group.ScrollTimerActive());
    for (TDepthChart* chart : charts.Cone()) {
        ExpectDepthRange(*chart, 3.0, 8.0);
    }
    // Moves while the timer runs are ignored.
    u.SetDepthRange(6.0, 11.0);
    // While the timer runs, a move is ignored, so qc keeps 3 m. The magnetometer charts are
    // outside this group and keep their initial window.
    SendMouseMove(u);
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::qcChart].DepthMin(), 3.0);
    // The magnetometer charts are not part of the cone group.
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::MagXChart].DepthMin(), 0.0);

    // Waiting past the 250 ms interval lets the timer stop, so the next move copies the new 6 to
    // 11 m window.
    QTest::qWait(300);
    EXPECT_FALSE(group.ScrollTimerActive());
    SendMouseMove(u);
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::qcChart].DepthMin(), 6.0);
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::IResChart].DepthMax(), 11.0);

    // ScrollVertical shifts every cone chart's window by the given metres: 6 to 11 becomes 5 to
    // 10.
    group.ScrollVertical(-1.0);
    for (TDepthChart* chart : charts.Cone()) {
        ExpectDepthRange(*chart, 5.0, 10.0);
    }
}

TEST(ConeChartGroup, SwipesOnQc) {
    TChartSet charts;
    TConeChartGroup group(charts.Cone(), nullptr);
    TDepthChart& qc = charts[TDepthChartId::qcChart];
    qc.SetValueRange(-5.0, 50.0);
    // A left swipe gives the rounded 1.1 scaling of both limits. A right swipe then changes only
    // the maximum: 55 / 1.1 = 50, and the minimum stays -6.
    group.SwipeLeft();
    ExpectValueRange(qc, -6.0, 55.0);
    group.SwipeRight();
    ExpectValueRange(qc, -6.0, 50.0);
}

TEST(MagChartGroup, CentringTicksFollowTheMovingAverage) {
    TProcessContext context;
    TCpt cpt(context);
    TSignal& x = AddSignal(cpt, TSignalIdent::MagX, 20.0f, 0.0f);
    TSignal& y = AddSignal(cpt, TSignalIdent::MagY, 20.0f, 0.0f);
    TChartSet charts;
    TMagChartGroup mag(charts.Mag(), nullptr);
    // Centring is set up from the sounding's signals before any tick.
    mag.DefaultMagnetoSignalCentering(cpt);
    x.LatestValue = 400.0;
    y.LatestValue = -30.0;
    TDepthChart& chartX = charts[TDepthChartId::MagXChart];
    TDepthChart& chartY = charts[TDepthChartId::MagYChart];
    TDepthChart& chartZ = charts[TDepthChartId::MagZChart];
    chartZ.SetValueRange(1.0, 2.0);

    // Each tick enters each signal's latest value into its moving average and centres the chart on
    // the mean ± 5. On the first tick the mean is 400 / 10 = 40, giving 35 to 45, and for Y it is
    // -30 / 10 = -3, giving -8 to 2.
    mag.MagChartTimerTick(cpt); // the mean still holds nine zeros
    ExpectValueRange(chartX, 35.0, 45.0);
    ExpectValueRange(chartY, -8.0, 2.0);
    // After ten ticks the zeros have left the average, so the means are the latest values
    // themselves.
    for (int tick = 2; tick <= 10; ++tick)
        mag.MagChartTimerTick(cpt);
    ExpectValueRange(chartX, 395.0, 405.0);
    EXPECT_DOUBLE_EQ(chartY.ValueMin(), -35.0);
    EXPECT_DOUBLE_EQ(chartZ.ValueMin(), 1.0); // no Z signal: untouched

    // mag_FS_Cnst is the half-width used on the next tick, so 400 ± 0.5.
    mag.mag_FS_Cnst = 0.5;
    mag.MagChartTimerTick(cpt);
    ExpectValueRange(chartX, 399.5, 400.5);
}

TEST(MagChartGroup, KeysAndCtrlWheelScaleTheValueAxis) {
    TChartSet charts;
    TMagChartGroup mag(charts.Mag(), nullptr);
    TDepthChart& chartX = charts[TDepthChartId::MagXChart];
    TDepthChart& chartY = charts[TDepthChartId::MagYChart];
    chartY.SetValueRange(1.0, 2.0);
    // The first argument picks the chart, 1 for X and 2 for Y. Y rounds, so Down on 1 to 2 makes
    // no new range: it returns false and leaves the axis. Chart 4 and a key that is not an arrow
    // also return false.
    EXPECT_FALSE(mag.ChartMovingScaling(2, Qt::Key_Down));
    ExpectValueRange(chartY, 1.0, 2.0);
    EXPECT_FALSE(mag.ChartMovingScaling(4, Qt::Key_Up));
    EXPECT_FALSE(mag.ChartMovingScaling(1, Qt::Key_A));

    chartX.SetValueRange(0.0, 10.0);
    // Left shifts X up by 1, from 0 to 10 to 1 to 11.
    EXPECT_TRUE(mag.ChartMovingScaling(1, Qt::Key_Left));
    ExpectValueRange(chartX, 1.0, 11.0);

    chartY.SetValueRange(20.0, 30.0);
    // On Y with rounding, 20 / 1.1 and 30 / 1.1 give 18 and 27. On X without rounding, 1 to 11
    // times 1.1 gives 1.1 to 12.1.
    SendWheel(chartY, 120, Qt::ControlModifier);
    ExpectValueRange(chartY, 18.0, 27.0);
    SendWheel(chartX, -120, Qt::ControlModifier);
    EXPECT_NEAR(chartX.ValueMin(), 1.1, 1e-9);
    EXPECT_NEAR(chartX.ValueMax(), 12.1, 1e-9);

    // Moving over one magnetometer chart shares its depth window with the others.
    chartY.SetDepthRange(4.0, 9.0);
    // The move copies Y's window to X and Z, while the cone chart qc keeps its initial 0 to 5 m
    // window.
    SendMouseMove(chartY);
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::MagZChart].DepthMin(), 4.0);
    EXPECT_DOUBLE_EQ(chartX.DepthMax(), 9.0);
    EXPECT_DOUBLE_EQ(charts[TDepthChartId::qcChart].DepthMax(), 5.0);
}

TEST(DissipationChart, PointsStatisticsAndPanels) {
    TDissipationChart chart;
    QSignalSpy panels(&chart, &TDissipationChart::panelText);
    chart.MaxValueU = 5.0; // left over from an earlier test
    chart.MinValueU = -5.0;
    chart.FirtsUValue = true;

    // The first point resets the U maximum and minimum to its own 0.3, records it as the starting
    // U and updates three panels. The fourth argument, 1234.0, appears as "U0: 12.340 MPa" on
    // panel 3.
    chart.AddPP_qcPoint(1.0, 0.3, 4.0, 1234.0);
    EXPECT_FALSE(chart.FirtsUValue);
    EXPECT_DOUBLE_EQ(chart.UbeginValue, 0.3);
    EXPECT_DOUBLE_EQ(chart.MaxValueU, 0.3);
    EXPECT_DOUBLE_EQ(chart.MinValueU, 0.3);
    ASSERT_EQ(panels.count(), 3);
    EXPECT_EQ(panels.at(0).at(0).toInt(), 3);
    EXPECT_EQ(panels.at(0).at(1).toString(), QStringLiteral("U0: 12.340 MPa"));
    EXPECT_EQ(panels.at(1).at(1).toString(), QStringLiteral("Umax: 0.300 MPa"));
    EXPECT_EQ(panels.at(2).at(1).toString(), QStringLiteral("Umin: 0.300 MPa"));

    // A jump of several spans is followed half a span per point.
    chart.AddPPPoint(2.0, 6.0);
    // The left axis starts at -0.5 to 2.0. A value of 6 moves it up half of the 2.5 span on each
    // point: 3.25, then 4.5 and 5.75, and finally 7.0, which covers 6.
    EXPECT_DOUBLE_EQ(chart.LeftAxisMin(), 0.75);
    EXPECT_DOUBLE_EQ(chart.LeftAxisMax(), 3.25);
    chart.AddPPPoint(3.0, 6.0);
    chart.AddPPPoint(4.0, 6.0);
    EXPECT_DOUBLE_EQ(chart.LeftAxisMax(), 5.75);
    chart.AddPPPoint(5.0, 6.0);
    EXPECT_DOUBLE_EQ(chart.LeftAxisMax(), 7.0);
    EXPECT_EQ(panels.last().at(1).toString(), QStringLiteral("Umin: 0.300 MPa"));
    // The maximum follows the new points while the minimum stays 0.3. The five pore-pressure
    // points are the first one and the four added by AddPPPoint, which adds no qc point.
    EXPECT_DOUBLE_EQ(chart.MaxValueU, 6.0);
    EXPECT_EQ(chart.PorePressurePointCount(), 5);
    EXPECT_EQ(chart.qcPointCount(), 1);

    // Hiding qc hides its axis. Clearing empties both the pore-pressure and the qc series.
    chart.Viewqc_ppd(false);
    EXPECT_FALSE(chart.qcAxisVisible());
    chart.ClearPPDChart();
    EXPECT_EQ(chart.PorePressurePointCount(), 0);
    EXPECT_EQ(chart.qcPointCount(), 0);
}

// The first point of a test comes at 0 s, where a logarithmic time axis has
// no place; the rest of the curve must still be drawn.
TEST(DissipationChart, CurveStartingAtZeroSecondsIsDrawn) {
    TDissipationChart chart;
    chart.resize(600, 400);
    chart.AddPP_qcPoint(0.0, 0.5, 3.0, 500.0);
    for (double sec : {1.0, 10.0, 100.0, 1000.0, 10000.0})
        chart.AddPP_qcPoint(sec, 0.5, 3.0, 500.0);
    // The count looks for the exact green of the curve in the rendered widget. More than 50 such
    // pixels means the points from 1 s on were drawn.
    const QImage picture = chart.grab().toImage();
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(0, 128, 0))
                ++green;
    EXPECT_GT(green, 50);
    EXPECT_DOUBLE_EQ(chart.UbeginValue, 0.5);
}

TEST(DissipationChart, CtrlWheelScalesTheLeftAxis) {
    TDissipationChart chart;
    const QPointF at(20, 20);
    QWheelEvent plain(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.viewport(), &plain);
    // A wheel without Ctrl leaves the left axis at its initial 2.0. With Ctrl, one notch towards
    // the user scales both limits by 1.1.
    EXPECT_DOUBLE_EQ(chart.LeftAxisMax(), 2.0);
    QWheelEvent ctrl(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.viewport(), &ctrl);
    EXPECT_NEAR(chart.LeftAxisMin(), -0.55, 1e-9);
    EXPECT_NEAR(chart.LeftAxisMax(), 2.2, 1e-9);
}

} // namespace
} // namespace terravox
