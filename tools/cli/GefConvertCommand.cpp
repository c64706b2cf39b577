/*
 * Converts a sounding file to GEF for `convert --to gef`. Options are parsed into TConvertOptions,
 * settings are loaded, and the sounding is read through ReadSoundingFileArgument. Its dissipation
 * tests are then attached as TPPDTest entries. Every output path is worked out first so that
 * existing files can stop the run before anything is written. The export then writes the GEF
 * files, using the calibration the sounding file carries, and each path is printed.
 */
#include "ConvertCommand.h"

#include "DumpCommand.h"
#include "acquisition/AcquisitionBuilder.h"
#include "base/Diagnostics.h"
#include "calibration/CalIniFile.h"
#include "files/DissipationFileChain.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"

#include <exception>
#include <memory>
#include <ostream>
#include <system_error>

namespace terravox::cli {
namespace {

namespace fs = std::filesystem;

// Parsed command line: To and Input are required, and an empty SettingsFile or OutDir means the
// default.
struct TConvertOptions {
    std::string To;
    std::string SettingsFile;
    std::string OutDir;
    bool Force = false;
    std::string Input;
};

bool ParseOptions(const std::vector<std::string>& args, TConvertOptions& options,
                  std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Consumes the next argument as the value and advances `i` past it. An empty next argument
        // counts as missing.
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--to") {
            if (!value(options.To))
                return false;
        } else if (arg == "--settings") {
            if (!value(options.SettingsFile))
                return false;
        } else if (arg == "--out") {
            if (!value(options.OutDir))
                return false;
        } else if (arg == "--force") {
            options.Force = true;
        } else if (arg.empty() || arg.front() == '-' || !options.Input.empty()) {
            error = "unknown option or a second FILE: \"" + arg + "\"";
            return false;
        } else {
            options.Input = arg;
        }
    }
    // Only checks that a target was given, not which one.
    if (options.To.empty() || options.Input.empty()) {
        error = "needs --to TARGET and one FILE";
        return false;
    }
    return true;
}

// Instrument loader that does nothing, handed to ReadSettings so that no instrument is loaded.
void NoInstrument(TAppSettings&, TCpt&, std::unique_ptr<TCalDevice>&) {}

// The settings the program would write with: the file given, else the
// user's. The instrument they name is not loaded: the sounding brings its own.
TAppSettings LoadSettings(const TConvertOptions& options) {
    // Uses the given settings file, else the user's file found from the process environment.
    const fs::path file = options.SettingsFile.empty()
                              ? SettingsFileName(TFolderEnvironment::FromProcess())
                              : fs::path(options.SettingsFile);
    TAppSettings settings;
    TProcessContext context;
    TCpt scratch(context);
    std::unique_ptr<TCalDevice> device;
    // No document root: converting creates no folder.
    ReadSettings(file, {fs::path(), nullptr}, settings, scratch, device, NoInstrument);
    return settings;
}

// The calibration the sounding file carries (serial numbers, net area
// quotients); nullptr for a file without one.
std::unique_ptr<TCalDevice>
SoundingCalibration(TProcessContext& context, const TAppSettings& settings, const fs::path& file) {
    // Works on a copy, so reading the calibration cannot change the settings the export uses.
    TAppSettings untouched = settings;
    std::unique_ptr<TCalDevice> device;
    std::unique_ptr<TCpt> scratch;
    try {
        // Reads the calibration from the sounding file itself. Any exception is swallowed and
        // yields nullptr.
        if (ReadCalibrationFile(context, untouched, device, scratch, file.string()))
            return device;
    } catch (const std::exception&) {
        // A sounding file without a readable calibration is converted without it.
    }
    return nullptr;
}

// The dissipation tests of the input, into the sounding that is exported.
void AddDissipationTests(TCpt& sounding, const fs::path& file) {
    const TDissipationTestList list = ListDissipationTests(file);
    // A GEF input adds no tests here.
    if (list.Kind == TDissipationFileKind::dfGef)
        return;
    // Tests are numbered from 1. Each is read against its own throwaway sounding and then pointed
    // at the exported one. Tests that fail to read are skipped.
    for (std::size_t k = 1; k <= list.Tests.size(); ++k) {
        TCpt identification(sounding.Context());
        auto test = std::make_unique<TPPDTest>();
        if (!ReadDissipationTest(list.Kind, *test, identification, file, static_cast<int>(k)))
            continue;
        test->Sounding = &sounding;
        // A test without a positive number takes its position, so a third test read with Number 0
        // becomes 3.
        if (test->Number <= 0)
            test->Number = static_cast<int>(k);
        // Named after the file written, as a live test is.
        test->PPDTVXFileName.clear();
        sounding.PPDList().push_back(std::move(test));
    }
}

int ConvertToGef(const TConvertOptions& options, TCliStreams streams) {
    const TAppSettings settings = LoadSettings(options);
    TProcessContext context;
    // Diagnostics raised through the context go to stderr with this prefix.
    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    context.SetDiagnostics(&diagnostics);
    TCpt sounding(context);
    std::string file;
    if (const auto failed =
            ReadSoundingFileArgument("convert", {options.Input}, streams, sounding, file))
        return *failed;
    AddDissipationTests(sounding, file);

    const fs::path input(file);
    const fs::path folder = options.OutDir.empty() ? input.parent_path() : fs::path(options.OutDir);
    // For example, "/data/S1.tvo" with no --out becomes "/data/S1.GEF".
    sounding.FileName = (folder / input.stem()).string() + ".GEF";
    std::vector<std::string> outputs = {sounding.FileName};
    // Collects the name of each dissipation test's file, derived from the GEF name and the test
    // number. Entries that are not a TPPDTest are passed over.
    for (const auto& test : sounding.PPDList())
        if (const auto* ppd = dynamic_cast<const TPPDTest*>(test.get()))
            outputs.push_back(PPDTVXFileNameFor(sounding.FileName, ppd->Number));
    // Without --force, any existing output ends the run before a single file is written.
    if (!options.Force) {
        for (const std::string& output : outputs) {
            std::error_code ignored;
            if (fs::exists(output, ignored)) {
                streams.Err << "terravox-cli convert: " << output
                            << " exists; --force replaces it\n";
                return ExitFailure;
            }
        }
    }
    // May be null; the export receives the raw pointer.
    const std::unique_ptr<TCalDevice> device = SoundingCalibration(context, settings, input);
    try {
        MakeGefExport(settings, device.get())->WriteGefFiles(sounding);
    } catch (const std::exception& error) {
        streams.Err << "terravox-cli convert: " << error.what() << "\n";
        return ExitFailure;
    }
    // Paths are printed only after the export returned without throwing.
    for (const std::string& output : outputs)
        streams.Out << output << '\n';
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace

std::string GefConvertUsage() {
    return "  convert --to gef [--settings FILE] [--out DIR] [--force] FILE\n"
           "      Writes a sounding file as a GEF file, and its dissipation tests as\n"
           "      theirs, through the end-of-test GEF export, beside it or in DIR; prints\n"
           "      each path. An existing file is kept unless --force is given.\n";
}

// Looks for "--to" directly followed by "gef" anywhere in the arguments.
bool IsGefConversion(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--to" && args[i + 1] == "gef")
            return true;
    return false;
}

int RunGefConvert(const std::vector<std::string>& args, TCliStreams streams) {
    TConvertOptions options;
    std::string error;
    if (!ParseOptions(args, options, error))
        return ConvertUsageError(streams, error);
    // Any exit code MissingOutFolder returns ends the run before conversion starts.
    if (const auto missing = MissingOutFolder(options.OutDir, streams))
        return *missing;
    return ConvertToGef(options, streams);
}

} // namespace terravox::cli
