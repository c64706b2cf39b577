// A whole sounding without a screen: `terravox-cli record --port sim --fast`
// of a 60 m sounding at 1 cm (6000 samples), from the information page to the
// last file. The wall time per sounding is the figure.
//
//   build/release/bench/terravox_bench --benchmark_filter=RecordSounding

#include "CliCommands.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

void RecordSounding(benchmark::State& state) {
    // A user of its own: nothing of the real configuration is touched.
    const fs::path root =
        fs::temp_directory_path() / ("terravox-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "instruments");
    const fs::path cone = root / "instruments" / "cone_cfp.cal";
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "cli" / "cone_cfp.cal", cone);
    const fs::path settings = root / "Terravox.ini";
    std::ofstream(settings) << "[Communication]\nPortDevice=sim\n[LastCpt]\nJobNumber=B\nConeFile="
                            << cone.string()
                            << "\n[General]\nProjectDirStr=" << (root / "p").string()
                            << "\nLogDir=" << (root / "l").string() << "\n";
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home").c_str(), 1);
    setenv("TERRAVOX_CERT_PASSPHRASE", "Known answer pass phrase, forty chars.!!", 1);

    int sounding = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::RunCli({"record", "--settings", settings.string(), "--port", "sim",
                                      "--fast", "--until-length", "60", "--info",
                                      "Soundingnr=" + std::to_string(++sounding)},
                                     {in, out, err});
        if (code != cli::ExitOk) {
            state.SkipWithError(("record failed: " + err.str()).c_str());
            break;
        }
    }
    state.counters["samples"] = 6001;
    fs::remove_all(root);
}
BENCHMARK(RecordSounding)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace terravox
