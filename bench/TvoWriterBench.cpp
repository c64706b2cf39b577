// Data records per second written into the sounding file, with 1 000 and
// with 50 000 records already in it: a record must cost the same however long
// the sounding is (one in-place write, never the whole file).
//
//   build/release/bench/terravox_bench --benchmark_filter=TvoWriter

#include "calibration/CalIniFile.h"
#include "files/TVXLogFile.h"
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

// Twelve fields, each closed by '|'; the separator count below is taken from this string.
const char* const kLine = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|";

void TvoWriterRecord(benchmark::State& state) {
    std::random_device random;
    const auto dir =
        std::filesystem::temp_directory_path() / ("terravox-bench-tvo-" + std::to_string(random()));
    std::filesystem::create_directories(dir);

    TProcessContext context;
    TAppSettings settings;
    settings.CertificatePassPhrase = "Known answer pass phrase, forty chars.!!";
    TCpt cpt(context);
    std::unique_ptr<TCalDevice> device;
    // Loads the cone fixture into the sounding's signals and the device; without it there is
    // nothing to record, so the run is skipped.
    if (!ReadCalibrationInfo(context, settings, device, &cpt,
                             std::string(TERRAVOX_FIXTURES) + "/cli/cone_cfp.cal", {})) {
        state.SkipWithError("the cone fixture did not load");
        return;
    }
    context.CurrentSoundingSignals = &cpt.SignalList();
    // The writer gets the raw device pointer, so the device must outlive the writer.
    TTvoFileWriter writer(TTvoWriterSeams{context, settings, device.get()});
    cpt.FileName = (dir / "B01.GEF").string();
    // Only the sounding file is selected, and the writer is hooked in so each added digitiser line
    // writes one record.
    cpt.OutputFileTypeSet = TCPTFileTypeSet{TCPTFileType::TALVO};
    cpt.Outputs.SoundingFile = &writer;
    const int separators =
        static_cast<int>(std::count(kLine, kLine + std::char_traits<char>::length(kLine), '|'));

    // The header comes before any record; then state.range(0) untimed lines fill the file, the
    // first flagged as the sounding's first line.
    writer.WriteCPT_TALVO_LOGFile_header(cpt, true);
    for (int64_t i = 0; i < state.range(0); ++i)
        cpt.AddDigitiserLine(kLine, kLine, true, false, i == 0, separators);

    // Timed: one record appended per iteration, whatever the file already holds.
    for (auto _ : state)
        cpt.AddDigitiserLine(kLine, kLine, true, false, false, separators);

    // Counts the prefilled lines plus every timed one.
    state.counters["records in file"] =
        static_cast<double>(cpt.SignalList().Items(0).ValueList().size());
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(dir / "B01.TVO"));
    state.SetItemsProcessed(state.iterations());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(TvoWriterRecord)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace terravox
