// The backup file's append per logger line with 1 000 and 100 000 lines
// already in the file (one flushed append: flat), against the at most ~60
// lines a second the logger sends; and listing a sounding in the today log
// and a work log of ten years (2 500 days of 30 files), which reads and
// replaces the whole work log once per sounding.
//
//   build/release/bench/terravox_bench --benchmark_filter='Backup|TodayLog'

#include "base/Diagnostics.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BackupCPTFile.h"
#include "files/WorkLogFiles.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>

namespace terravox {
namespace {

const char* const kLine = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|";

struct TBenchFolder {
    TBenchFolder() {
        std::random_device random;
        Dir = std::filesystem::temp_directory_path() /
              ("terravox-bench-logs-" + std::to_string(random()));
        std::filesystem::create_directories(Dir);
    }
    ~TBenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    std::filesystem::path Dir;
};

void BackupLine(benchmark::State& state) {
    TBenchFolder folder;
    TProcessContext context;
    TCpt sounding(context);
    sounding.FileName = (folder.Dir / "B01.GEF").string();
    for (const TSignalIdent ident : {TSignalIdent::qc_a, TSignalIdent::fs_a, TSignalIdent::Qt_a}) {
        auto signal = std::make_unique<TSignal>(context);
        signal->SignalIdent = ident;
        signal->AddKnownValue(12.3456, 1.23);
        sounding.AddSignal(std::move(signal));
    }
    writebackupHeaderInfo(sounding);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        writebackupHeaderLine(sounding, kLine);
    for (auto _ : state)
        writebackupHeaderLine(sounding, kLine);
    state.counters["file bytes"] =
        static_cast<double>(std::filesystem::file_size(BackupFileName(sounding)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BackupLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TodayLogTenYears(benchmark::State& state) {
    TBenchFolder folder;
    const std::filesystem::path logDir = folder.Dir / "Log files";
    std::filesystem::create_directories(logDir);
    // Ten years of work, written as the work log holds it.
    const TDateTime first = EncodeDate(2016, 1, 4);
    const int days = static_cast<int>(state.range(0));
    std::string text = "[WorkingDays]\r\nCount=" + IntToStr(days) + "\r\n";
    for (int d = 1; d <= days; ++d)
        text += "Entry" + IntToStr(d) + "=" + WorkLogDaySection(first + d - 1) + "\r\n";
    for (int d = 1; d <= days; ++d) {
        text += "[" + WorkLogDaySection(first + d - 1) + "]\r\nCount=30\r\n";
        for (int n = 1; n <= 30; ++n)
            text += "Entry" + IntToStr(n) + "=D:\\Projects\\P" + IntToStr(d) + "\\CPT data\\P" +
                    IntToStr(d) + "_" + IntToStr(n) + ".GEF\r\n";
    }
    ReplaceFileAtomically(logDir / WorkLogName, text);

    TProcessContext context;
    TCpt sounding(context);
    sounding.ConeInformation().ConeFile = "C:\\Terravox\\Instruments\\cone.cal";
    sounding.OutputFileTypeSet = {TCPTFileType::GEF, TCPTFileType::TVX, TCPTFileType::TALVO,
                                  TCPTFileType::BRONTIX};
    TStreamDiagnostics diagnostics(std::cerr);
    const TLogPlace place{logDir, first + days, "E:\\"};
    int n = 0;
    for (auto _ : state) {
        sounding.FileName = (folder.Dir / ("S_" + IntToStr(++n) + ".GEF")).string();
        WriteCptInTodayLog(sounding, place, diagnostics);
    }
    state.counters["work log bytes"] = static_cast<double>(text.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TodayLogTenYears)->Arg(2500)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace terravox
