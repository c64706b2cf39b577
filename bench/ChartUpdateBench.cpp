// What a long sounding costs on screen, with data as noisy as a recorded one
// (layers of clay and sand, spikes, sensor noise):
// - opening: a sounding window for a 100 m sounding is created, filled as
//   "Open cpt" fills it, laid out at a realistic size and painted; the empty
//   sounding's window is the baseline;
// - live: with 100 m recorded, one logger line adds a sample to every chart,
//   the depth window follows and the window is painted.
// Both report the median and the 95th percentile in milliseconds.

#include "acquisition/DigitiserDepth.h"
#include "display/ChartFrm.h"
#include "display/DepthChart.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace terravox {
namespace {

constexpr double SampleSpacing = 0.01; // metres: 100 m is 10 000 samples
constexpr int WindowWidth = 1600;
constexpr int WindowHeight = 900;

// A recorded-like profile: clay and peat with sand layers, noise on every
// sample and now and then a spike (a stone) beyond the charts' scale.
class TSoilProfile {
public:
    struct TSample {
        double qc, fs, u, Rf, Incl;
    };

    TSample At(double depth) {
        const bool sand = std::fmod(depth, 7.0) > 4.5;
        const double base = sand ? 18.0 + 6.0 * std::sin(depth * 3.1) : 1.2 + 0.4 * std::sin(depth);
        const double qc =
            std::max(0.05, base * (1.0 + FNoise(FRandom)) + (FSpike(FRandom) < 0.002 ? 25.0 : 0.0));
        const double rf = (sand ? 0.8 : 4.5) * (1.0 + FNoise(FRandom));
        const double u =
            0.01 * std::max(0.0, depth - 1.5) * (sand ? 1.0 : 1.8) + 0.02 * FNoise(FRandom);
        const double incl = 0.02 * depth + 0.1 * std::abs(FNoise(FRandom));
        return {qc, qc * rf / 100.0, u, rf, incl};
    }

private:
    std::mt19937 FRandom{20261213};
    std::normal_distribution<double> FNoise{0.0, 0.08};
    std::uniform_real_distribution<double> FSpike{0.0, 1.0};
};

constexpr TSignalIdent Identities[] = {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
                                       TSignalIdent::Rf, TSignalIdent::i_res};
constexpr TSignalSource Sources[] = {TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3,
                                     TSignalSource::ch4, TSignalSource::ch5};

double ValueOf(const TSoilProfile::TSample& s, std::size_t i) {
    const double values[] = {s.qc, s.fs, s.u, s.Rf, s.Incl};
    return values[i];
}

// The signals of a piezocone with `samples` recorded samples each.
void FillSounding(TCpt& sounding, int samples) {
    std::vector<TSignal*> added;
    for (std::size_t i = 0; i < std::size(Identities); ++i) {
        auto signal = std::make_unique<TSignal>(sounding.Context());
        signal->SignalIdent = Identities[i];
        signal->SignalSource = Sources[i];
        signal->CalcMethod = TCalcMethod::calcm16;
        added.push_back(&sounding.AddSignal(std::move(signal)));
    }
    TSoilProfile soil;
    for (int p = 0; p < samples; ++p) {
        const double depth = (p + 1) * SampleSpacing;
        const TSoilProfile::TSample sample = soil.At(depth);
        for (std::size_t i = 0; i < added.size(); ++i) {
            TSignalValue value;
            value.Length = static_cast<float>(depth);
            value.Value = ValueOf(sample, i);
            added[i]->ValueList().push_back(value);
        }
    }
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void Report(benchmark::State& state, const std::vector<double>& milliseconds) {
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
}

template <typename F> double TimeMs(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// "Open cpt" of a sounding of `metres` (0: the empty window), up to the
// first painted picture.
void BM_OpenSounding(benchmark::State& state) {
    const int samples = static_cast<int>(static_cast<double>(state.range(0)) / SampleSpacing);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        TProcessContext context;
        TAppSettings settings;
        const double elapsed = TimeMs([&] {
            TChartFrm window(context, settings);
            FillSounding(window.ASounding(), samples);
            window.ConnectSignalsToChart(true, false);
            window.ShowOpenedFile(QStringLiteral("/data/P1/CPT data/CPT01.TVO"));
            window.resize(WindowWidth, WindowHeight);
            window.show();
            QCoreApplication::processEvents();
            window.repaint();
        });
        state.SetIterationTime(elapsed / 1000.0);
        milliseconds.push_back(elapsed);
    }
    Report(state, milliseconds);
}
BENCHMARK(BM_OpenSounding)
    ->ArgName("metres")
    ->Arg(0)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// One logger line at 100 m in a depth window of `metres`.
void BM_LiveUpdate(benchmark::State& state) {
    const double interval = static_cast<double>(state.range(0));
    TProcessContext context;
    TAppSettings settings;
    TChartFrm window(context, settings);
    window.DepthInterval = static_cast<int>(interval);
    TCpt& sounding = window.ASounding();
    FillSounding(sounding, static_cast<int>(100.0 / SampleSpacing));
    window.ConnectSignalsToChart(true, false);
    window.resize(WindowWidth, WindowHeight);
    window.show();
    for (const auto& signal : sounding.SignalList())
        for (const TSignalValue& value : signal->ValueList())
            signal->Pointseries()->AddXY(value.Value, value.Length);
    double depth = 100.0;
    TSoilProfile soil;
    const auto followDepth = [&window, interval](double d) {
        double minimum = 0.0;
        double maximum = 0.0;
        if (ChartDepthWindow(interval, d, minimum, maximum))
            window.SetDepthAxes(minimum, maximum);
    };
    followDepth(depth);
    QCoreApplication::processEvents();
    window.repaint();

    std::vector<double> milliseconds;
    for (auto _ : state) {
        depth += SampleSpacing;
        const TSoilProfile::TSample sample = soil.At(depth);
        const double elapsed = TimeMs([&] {
            std::size_t i = 0;
            for (const auto& signal : sounding.SignalList())
                signal->Pointseries()->AddXY(ValueOf(sample, i++), depth);
            followDepth(depth);
            // What the event loop does before painting: pending layouts and
            // scene updates.
            QCoreApplication::processEvents();
            window.repaint();
        });
        state.SetIterationTime(elapsed / 1000.0);
        milliseconds.push_back(elapsed);
    }
    if (qEnvironmentVariableIsSet("CHART_BENCH_GRAB"))
        window.grab().save(qEnvironmentVariable("CHART_BENCH_GRAB"));
    Report(state, milliseconds);
}
BENCHMARK(BM_LiveUpdate)
    ->ArgName("window_m")
    ->Arg(5)
    ->Arg(25)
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
