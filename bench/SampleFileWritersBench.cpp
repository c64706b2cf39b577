// The writers that take a line per sample: the legacy data file and the raw
// BRX record with 1 000 and with 50 000 lines already in the file (one
// flushed append: the same cost however long the file is), and the processed
// BRX file of 6 000 and of 60 000 samples (one pass over the samples: ten
// times the samples, ten times the time).
//
//   build/release/bench/terravox_bench --benchmark_filter='Brx|Tvx'

#include "calibration/CalIniFile.h"
#include "files/BrontixWrite.h"
#include "files/TVXLegacyFiles.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace terravox {
namespace {

const char* const kLine = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|";

// A sounding of the cone fixture in a folder of its own, writing its files
// at every centimetre.
struct TWritersBenchWorld {
    TWritersBenchWorld() : Sounding(Context), Brx(Settings), Legacy(Context, Settings) {
        std::random_device random;
        Dir = std::filesystem::temp_directory_path() /
              ("terravox-bench-brx-" + std::to_string(random()));
        std::filesystem::create_directories(Dir);
        Settings.CertificatePassPhrase = "Known answer pass phrase, forty chars.!!";
        Settings.BrontixDataInterval = 1;
        Loaded = ReadCalibrationInfo(Context, Settings, Device, &Sounding,
                                     std::string(TERRAVOX_FIXTURES) + "/cli/cone_cfp.cal", {});
        Context.CurrentSoundingSignals = &Sounding.SignalList();
        Sounding.FileName = (Dir / "B01.GEF").string();
        Sounding.OutputFileTypeSet = TCPTFileTypeSet{TCPTFileType::BRONTIX, TCPTFileType::TVX};
    }
    ~TWritersBenchWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    void AddLines(std::int64_t count) {
        const int separators =
            static_cast<int>(std::count(kLine, kLine + std::char_traits<char>::length(kLine), '|'));
        // Stored samples, as the legacy data file takes only those.
        for (std::int64_t i = 0; i < count; ++i)
            Sounding.AddDigitiserLine(kLine, kLine, true, false,
                                      i == 0 && Sounding.PenetrationLength == 0.0, separators);
    }

    std::filesystem::path Dir;
    TProcessContext Context;
    TAppSettings Settings;
    std::unique_ptr<TCalDevice> Device;
    TCpt Sounding;
    TBrxFiles Brx;
    TTvxLegacyFiles Legacy;
    bool Loaded = false;
};

void BrxRawRecord(benchmark::State& state) {
    TWritersBenchWorld w;
    if (!w.Loaded) {
        state.SkipWithError("the cone fixture did not load");
        return;
    }
    w.Sounding.Outputs.ForeignFile = &w.Brx;
    w.Brx.WriteTestInformation(w.Sounding);
    w.AddLines(state.range(0));
    for (auto _ : state)
        w.AddLines(1);
    state.counters["file bytes"] =
        static_cast<double>(std::filesystem::file_size(w.Dir / "B01_RAW.BRX"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BrxRawRecord)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void TvxDataLine(benchmark::State& state) {
    TWritersBenchWorld w;
    if (!w.Loaded) {
        state.SkipWithError("the cone fixture did not load");
        return;
    }
    w.Sounding.Outputs.LegacyDataFile = &w.Legacy;
    w.Legacy.WriteTVXZeroFileStart(w.Sounding);
    w.AddLines(state.range(0));
    for (auto _ : state)
        w.AddLines(1);
    state.counters["file bytes"] =
        static_cast<double>(std::filesystem::file_size(w.Dir / "B01.100"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TvxDataLine)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BrxProcessedFile(benchmark::State& state) {
    TWritersBenchWorld w;
    if (!w.Loaded) {
        state.SkipWithError("the cone fixture did not load");
        return;
    }
    w.AddLines(state.range(0));
    for (auto _ : state)
        WriteBrontixFile(w.Sounding, w.Settings, TBrontixFileKind::ft_MOD);
    state.counters["samples"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BrxProcessedFile)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace terravox
