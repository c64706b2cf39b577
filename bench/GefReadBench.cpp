// Opening a GEF sounding: a 60 m file at every centimetre with twelve columns,
// as our writer writes it, read into a sounding; and, on the same bytes, the
// least any reader does (read the file, split the records and fields, strtod
// every cell). The goal is the sounding within twice the bare read.
//
//   build/release/bench/terravox_bench --benchmark_filter=Gef

#include "base/TextFile.h"
#include "files/GEF_Import.h"
#include "gef/GefDocument.h"
#include "model/CPTclass.h"
#include "model/CptTypes.h"
#include "model/ProcessContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace terravox {
namespace {

constexpr int Rows = 6000;
// Length, then eleven quantities the reader takes.
constexpr int Quantities[] = {1, 2, 3, 4, 6, 8, 9, 10, 12, 23, 128, 129};

struct TGefBenchFile {
    TGefBenchFile() {
        std::random_device random;
        Dir = std::filesystem::temp_directory_path() /
              ("terravox-bench-gef-" + std::to_string(random()));
        std::filesystem::create_directories(Dir);
        File = Dir / "B01.GEF";
        TGefDocument gef;
        gef.set_procedurecode("GEF-CPT-Report", 1, 1, 0, "-");
        gef.set_reportcode("GEF-CPT-Report", 1, 1, 0, "-");
        gef.set_firstscan(1);
        gef.set_lastscan(Rows);
        int column = 1;
        for (const int quantity : Quantities)
            gef.set_columninfo(column++, "-", "q" + std::to_string(quantity), quantity);
        for (int r = 1; r <= Rows; ++r) {
            gef.set_data(1, r, r / 100.0);
            for (int c = 2; c <= column - 1; ++c)
                gef.set_data(c, r, std::sin(r * 0.01 + c) * c);
        }
        gef.write_gef(File);
    }
    ~TGefBenchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    std::filesystem::path Dir;
    std::filesystem::path File;
};

void GefSoundingRead(benchmark::State& state) {
    const TGefBenchFile file;
    for (auto _ : state) {
        TProcessContext context;
        TCpt sounding(context);
        if (!ReadGEFFileAndMakeACPT(sounding, file.File)) {
            state.SkipWithError("the file was not read");
            return;
        }
        benchmark::DoNotOptimize(sounding.getSignal(TSignalIdent::qc));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Past the header, every cell between ';' or '!' through strtod.
void GefBareRead(benchmark::State& state) {
    const TGefBenchFile file;
    for (auto _ : state) {
        const std::string bytes = ReadFileBytes(file.File).value_or("");
        std::size_t at = bytes.find("#EOH=");
        at = bytes.find('\n', at) + 1;
        double sum = 0.0;
        std::string cell;
        for (; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c == ';' || c == '!') {
                sum += std::strtod(cell.c_str(), nullptr);
                cell.clear();
            } else if (c != '\r' && c != '\n') {
                cell += c;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

BENCHMARK(GefSoundingRead)->Unit(benchmark::kMillisecond);
BENCHMARK(GefBareRead)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace terravox
