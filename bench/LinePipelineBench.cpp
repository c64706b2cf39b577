// Logger lines per second through the acquisition chain: receiving and
// framing, validation and routing, the depth step and the sounding's samples
// for a cone with nine signals. Every line is a new centimetre, the worst case.
//
//   build/release/bench/terravox_bench --benchmark_filter=LinePipeline

#include "acquisition/AcquisitionLines.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LoggerLink.h"
#include "acquisition/SerialPort.h"
#include "acquisition/ZeroReading.h"
#include "base/ManualTimeSource.h"
#include "base/Prompts.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace terravox {
namespace {

// A port that only hands over what the benchmark feeds it.
class TBenchPort final : public ISerialPort {
public:
    // A port that is always open, ignores every setting and reports each write as fully sent, so
    // the link never waits on output; it drops the data callback, so bytes reach the link only
    // through the DigitiserReceive calls below.
    bool Open() override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    void SetBaudRate(int) override {}
    int BaudRate() const override { return 115200; }
    void SetFraming(const TSerialFraming&) override {}
    TSerialFraming Framing() const override { return {}; }
    std::size_t Write(std::string_view bytes) override { return bytes.size(); }
    std::size_t OutputFree() const override { return 4096; }
    void SetDataCallback(TDataCallback) override {}
    void SetErrorCallback(TErrorCallback) override {}
    void SetDrainedCallback(TDrainedCallback) override {}
    std::string DeviceName() const override { return "bench"; }
};

// Answers every prompt with OK, so no step of the chain stops to wait for a user.
class TNoPrompts final : public IPrompts {
public:
    TPromptButton Show(TPromptKind, const std::string&, TPromptButtons) override {
        return TPromptButton::pbOk;
    }
};

// Discards the logger text, zero-reading text and detection labels the link would show.
class TNoView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string&) override {}
    void AppendZeroReadingText(const std::string&) override {}
    void ShowDetectionLabels(const std::string&, const std::string&, const std::string&) override {}
};

// Builds one channel signal with zero correction on and a single calibration point, then hands the
// point to the signal and the signal to the sounding; both triples of paired slope fields get
// -100, 0 and 100.
void AddSignal(TCpt& cpt, TSignalIdent ident, TSignalSource source, TCalcMethod method,
               TCaltype caltype, double load, double area, double calValue) {
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = ident;
    signal->SignalSource = source;
    signal->CalcMethod = method;
    signal->Caltype = caltype;
    signal->ZeroCorValue1 = true;
    auto point = std::make_unique<TChanCal>();
    TChannelCal& k = *point->ChannelCal.Get();
    k.Load = load;
    k.Area = area;
    k.CalValue = calValue;
    k.Slope0_or_Xmin20 = k.Slope15_or_Ymin20 = -100;
    k.Slope5_or_X0 = k.Slope20_or_Y0 = 0;
    k.Slope10_or_X20 = k.Slope25_or_Y20 = 100;
    signal->SetCalDataPoint(std::move(point));
    cpt.AddSignal(std::move(signal));
}

// Logger lines of a steady push: 10 pulses (1 cm) and 100 ms apart.
std::string PushLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const int seconds = i / 10;
        bytes += "\n" + std::to_string(1000000 + i * 37) + "|" + std::to_string(150000 + i) + "|" +
                 std::to_string(50000 - i) + "|" + std::to_string(i % 200 - 100) + "|" +
                 std::to_string(50 - i % 100) + "|0|0|0|" + std::to_string(i * 10) + "|0|" +
                 std::to_string(seconds) + "|" + std::to_string((i % 10) * 10) + "|\r";
    }
    return bytes;
}

// The five channel signals go in first, the derived ones are added from them, and only then are
// the link, depth step and handlers wired together.
void LinePipeline(benchmark::State& state) {
    constexpr int kLines = 1000;
    const std::string bytes = PushLines(kLines);

    TManualTimeSource time;
    TBenchPort port;
    TNoPrompts prompts;
    TNoView view;
    TSoundingStateDoor soundingState{TSoundingStates::sdStarted};
    TProcessContext context;
    TAppSettings settings;
    TCpt cpt(context);
    using M = TCalcMethod;
    using S = TSignalSource;
    AddSignal(cpt, TSignalIdent::qc, S::ch1, M::calcm101, TCaltype::ctLine, 100, 10, 2000);
    AddSignal(cpt, TSignalIdent::fs, S::ch2, M::calcm101, TCaltype::ctLine, 10, 150, 1000);
    AddSignal(cpt, TSignalIdent::u2, S::ch3, M::calcm103, TCaltype::ctLine, 10, 0, 100);
    AddSignal(cpt, TSignalIdent::i_x, S::ch4, M::calcm106, TCaltype::ct3Points, 0, 0, 1);
    AddSignal(cpt, TSignalIdent::i_y, S::ch5, M::calcm107, TCaltype::ct3Points, 0, 0, 1);
    // Adds the derived signals to the five channel ones; the signals counter at the end reports
    // the total.
    SetDispGraphPosAndCreateSecundarySignals(&cpt, settings);
    // The acquisition chain is given the sounding's signal list through the shared context.
    context.CurrentSoundingSignals = &cpt.SignalList();

    // The seams hold references to these locals, so all of them must outlive the link.
    TLoggerLinkSeams seams{port, time, prompts, view, soundingState, context, settings};
    TDigitiserHiddenForm link(seams);
    TDigitiserDepth depth(context, settings, time);
    TZeroSampleStore zero;
    TAcquisitionLineHandlers handlers(link, depth, zero);
    link.SetLineHandlers(&handlers);
    // Depth steps are written into this sounding, with no second window.
    depth.SetActiveWindow(&cpt, nullptr);

    for (auto _ : state) {
        // Untimed reset: the lines restart at pulse 0 every pass, so the values, penetration
        // length and depth state are cleared to let each line count as a new centimetre again
        // instead of lying above depth already reached.
        state.PauseTiming();
        for (const auto& signal : cpt.SignalList())
            signal->ClearValueList();
        cpt.PenetrationLength = 0;
        depth.ResetSoundingVars();
        state.ResumeTiming();
        // The wire delivers a few lines per read.
        for (std::size_t at = 0; at < bytes.size(); at += 256)
            link.DigitiserReceive(std::string_view(bytes).substr(at, 256));
    }
    // Read after the last pass: samples per pass is the first signal's value count from that pass
    // alone.
    state.counters["signals"] = static_cast<double>(cpt.SignalList().Count());
    state.counters["samples per pass"] =
        static_cast<double>(cpt.SignalList().Items(0).ValueList().size());
    // Items are lines, so the reported rate is logger lines per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(LinePipeline)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace terravox

// This file supplies its own main, and no Qt application is created for it.
BENCHMARK_MAIN();
