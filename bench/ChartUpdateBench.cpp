// What one logger line costs on screen: five cone charts of 10 000 points in
// a window of realistic size each get one sample and are repainted. Reports
// the median and the 95th percentile of single updates.

#include "acquisition/DigitiserDepth.h"
#include "display/DepthChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace terravox {
namespace {

constexpr int StartPoints = 10000;
constexpr double SampleSpacing = 0.02; // metres
constexpr double DepthInterval = 5.0;

double SampleValue(int chart, double depth) {
    return 5.0 + 4.0 * std::sin(depth * (1.0 + chart)) + 0.3 * std::cos(depth * 37.0);
}

// The "Cone" page's five columns in a 1600 x 900 window. `wholeSeries`: for
// comparison, every point goes to the line series, as without the charts'
// depth-window culling.
class TConePage {
public:
    explicit TConePage(bool wholeSeries) : FWholeSeries(wholeSeries) {
        auto* layout = new QHBoxLayout(&FWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < 5; ++i) {
            auto* chart = new TDepthChart(static_cast<TDepthChartId>(i), &FWindow);
            chart->SetValueRange(0.0, 10.0);
            if (FWholeSeries)
                QObject::disconnect(chart->DepthAxis(), &QValueAxis::rangeChanged, chart, nullptr);
            for (int p = 0; p < StartPoints; ++p) {
                const double depth = p * SampleSpacing;
                Add(*chart, SampleValue(i, depth), depth);
            }
            layout->addWidget(chart, i == 0 ? 2 : 1);
            FCharts[static_cast<std::size_t>(i)] = chart;
        }
        FDepth = (StartPoints - 1) * SampleSpacing;
        FWindow.resize(1600, 900);
        FWindow.show();
        MoveDepthWindow();
        FWindow.repaint();
    }

    // One logger line: a sample on every chart, the depth window follows, and
    // the window is painted.
    void AddSampleAndPaint() {
        FDepth += SampleSpacing;
        for (std::size_t i = 0; i < FCharts.size(); ++i)
            Add(*FCharts[i], SampleValue(static_cast<int>(i), FDepth), FDepth);
        MoveDepthWindow();
        // What the event loop would do before painting: pending layouts and
        // scene updates.
        QCoreApplication::processEvents();
        FWindow.repaint();
    }

    QWidget& Window() { return FWindow; }

private:
    void Add(TDepthChart& chart, double value, double depth) {
        if (FWholeSeries)
            chart.LineSeries(0)->append(value, depth);
        else
            chart.Series(0).AddXY(value, depth);
    }

    void MoveDepthWindow() {
        double minimum = 0.0;
        double maximum = 0.0;
        if (!ChartDepthWindow(DepthInterval, FDepth, minimum, maximum))
            return;
        for (TDepthChart* chart : FCharts)
            chart->SetDepthRange(minimum, maximum);
    }

    bool FWholeSeries;
    QWidget FWindow;
    std::array<TDepthChart*, 5> FCharts{};
    double FDepth = 0.0;
};

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_ConeChartsUpdate(benchmark::State& state) {
    TConePage page(state.range(0) != 0);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.AddSampleAndPaint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000.0);
    }
    if (qEnvironmentVariableIsSet("CHART_BENCH_GRAB"))
        page.Window().grab().save(qEnvironmentVariable("CHART_BENCH_GRAB"));
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
}
BENCHMARK(BM_ConeChartsUpdate)
    ->ArgName("whole_series")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace terravox

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
