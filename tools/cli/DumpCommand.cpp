/*
 * Implements the dump subcommand and the shared reading of a command's single sounding-file
 * argument. ReadSoundingFileArgument checks the argument and that the file exists, then runs the
 * reader chain. For a refused .GEF file it runs the GEF reader again to print its reason. It
 * returns nullopt on success, so callers write "if (auto failed = ...) return *failed". `dump
 * --diss` takes its own path through the dissipation file chain and prints one test's samples.
 */
#include "DumpCommand.h"

#include "SignalsCommand.h"
#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "files/DissipationFileChain.h"
#include "files/GEF_Import.h"
#include "files/SoundingFileChain.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"

#include <ostream>
#include <system_error>

namespace terravox::cli {

bool ReadSoundingFile(TCpt& sounding, const std::filesystem::path& file,
                      const TAppSettings& settings, TSoundingFileKind* kind) {
    // Forwards to the namespace-level reader of the same name; sfNone means no reader took the
    // file.
    const TSoundingFileKind read = terravox::ReadSoundingFile(sounding, file, settings);
    if (kind != nullptr)
        *kind = read;
    return read != TSoundingFileKind::sfNone;
}

std::optional<int> ReadSoundingFileArgument(std::string_view command,
                                            const std::vector<std::string>& args,
                                            TCliStreams streams, TCpt& sounding, std::string& file,
                                            TSoundingFileKind* kind) {
    // An argument starting with '-' is taken as an option, not a file name, so a stray flag earns
    // the usage text.
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        streams.Err << "terravox-cli " << command << ": needs exactly one FILE\n" << UsageText();
        return ExitUsage;
    }
    file = args[0];
    std::error_code ignored;
    // The error_code overload turns a failing status query into "no such file" instead of an
    // exception.
    if (!std::filesystem::is_regular_file(file, ignored)) {
        streams.Err << "terravox-cli " << command << ": no such file \"" << file << "\"\n";
        return ExitFailure;
    }
    // Qualified so the call reaches this wrapper rather than terravox::ReadSoundingFile. It reads
    // with default settings.
    if (!cli::ReadSoundingFile(sounding, file, TAppSettings{}, kind)) {
        streams.Err << "Unknown file type.\n";
        // A GEF file is read by the GEF reader alone, which says why it refused.
        if (AsciiUpper(std::filesystem::path(file).extension().string()) == ".GEF") {
            TProcessContext context;
            // The scratch sounding only produces the refusal reason; its contents are thrown away.
            TCpt scratch(context);
            TGefCptReadResult refused;
            ReadGEFFileAndMakeACPT(scratch, file, &refused);
            streams.Err << refused.Reason << "\n";
        }
        // An unreadable file type gives ExitUsage; a missing file gives ExitFailure.
        return ExitUsage;
    }
    return std::nullopt;
}

namespace {

// `dump --diss FILE [K]`: test K (default 1) as "Time,u,qc" in s, MPa, MPa.
int DumpDissipationTest(const std::vector<std::string>& args, TCliStreams streams) {
    int k = 1;
    // Takes two or three arguments, "--diss FILE [K]"; K must parse as an integer and be at least
    // 1.
    if (args.size() < 2 || args.size() > 3 || args[1].empty() || args[1].front() == '-' ||
        (args.size() == 3 && (!TryStrToInt(args[2], k) || k < 1))) {
        streams.Err << "terravox-cli dump --diss: needs FILE and an optional test number K\n"
                    << UsageText();
        return ExitUsage;
    }
    const std::filesystem::path file = args[1];
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        streams.Err << "terravox-cli dump: no such file \"" << file.string() << "\"\n";
        return ExitFailure;
    }
    const TDissipationTestList list = ListDissipationTests(file);
    if (list.Kind == TDissipationFileKind::dfNone) {
        streams.Err << "Unknown file type.\n";
        return ExitUsage;
    }
    TProcessContext context;
    TCpt sounding(context);
    TPPDTest test;
    // The count is checked before the reader runs. So K=3 on a file with two tests prints "has no
    // dissipation test 3 (it has 2)".
    if (static_cast<std::size_t>(k) > list.Tests.size() ||
        !ReadDissipationTest(list.Kind, test, sounding, file, k)) {
        streams.Err << "terravox-cli dump: " << file.string() << " has no dissipation test " << k
                    << " (it has " << list.Tests.size() << ")\n";
        return ExitUsage;
    }
    streams.Out << "Time,u,qc\n";
    // Each sample's tick count is turned into seconds by the test itself.
    for (const TDispValue& sample : test.PPDVarsList())
        streams.Out << test.CalcTimeInSec(sample.TickCount) << ','
                    << FloatToStrShortest(sample.Value) << ',' << FloatToStrShortest(sample.QcValue)
                    << '\n';
    // A failed write to the output stream makes the exit code ExitFailure.
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace

int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams) {
    // `--diss` is recognised only as the first argument.
    if (!args.empty() && args[0] == "--diss")
        return DumpDissipationTest(args, streams);
    TProcessContext context;
    TCpt sounding(context);
    std::string file;
    if (const auto failed = ReadSoundingFileArgument("dump", args, streams, sounding, file)) {
        return *failed;
    }
    WriteSignalSamplesCsv(sounding, streams.Out);
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace terravox::cli
