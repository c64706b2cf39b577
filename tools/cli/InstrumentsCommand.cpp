/*
 * Implements the "instruments" subcommands, which work on the instrument library from the command
 * line. RunInstrumentsCommand takes the subcommand word, parses the remaining arguments once with
 * ParseArguments, and sends them to List, Show, Import or Choose. Every subcommand builds its own
 * TWorld. List, Import and Choose load the settings file into it first; Show only sets the
 * certificate pass phrase. All output is CSV on standard output, escaped through CsvField, and
 * each subcommand returns one of the Exit* codes.
 */
#include "InstrumentsCommand.h"

#include "base/Diagnostics.h"
#include "base/Prompts.h"
#include "calibration/CalIniFile.h"
#include "calibration/Certificate.h"
#include "calibration/InstruLibUnit.h"
#include "model/AppFolders.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/EnumNames.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"
#include "model/SignalClass.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace terravox::cli {

namespace fs = std::filesystem;

namespace {

// Quotes a field only when it holds a comma, a double quote, CR or LF, and doubles each inner
// quote, so `a"b` becomes `"a""b"` while `abc` stays as it is.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Positional arguments and "--name value" / "--flag" options.
struct TArguments {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options;
    std::vector<std::string> Flags;
};

// Sorts tokens into positional arguments, valued options and flags. Any token that does not start
// with "--" is positional, including "-x". A lone "--" or an unlisted "--name" fails with `error`
// set. A valued option given twice keeps its last value, while a repeated flag is stored twice.
std::optional<TArguments> ParseArguments(const std::vector<std::string>& args,
                                         const std::vector<std::string>& valued,
                                         const std::vector<std::string>& flags,
                                         std::string& error) {
    TArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            parsed.Positional.push_back(arg);
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            // The pre-increment consumes the value, so a value that begins with "--" is still
            // taken as the value and not parsed as an option.
            parsed.Options[arg] = args[++i];
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.Flags.push_back(arg);
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return parsed;
}

// The program's world as it stands after start: settings, sounding, device.
struct TWorld {
    // Diagnostics is declared before Context, so it is already built when its address is handed
    // over here.
    explicit TWorld(TCliStreams streams) : Diagnostics(streams.Err, "terravox-cli: ") {
        Context.SetDiagnostics(&Diagnostics);
    }
    void Load(const std::string& settingsFile) {
        const TFolderEnvironment folders = TFolderEnvironment::FromProcess();
        // An empty name falls back to the user's settings file; a given name is made absolute
        // against the current directory.
        FileName = settingsFile.empty() ? SettingsFileName(folders) : fs::absolute(settingsFile);
        Seams = {GetMyDocsAndSettingsLocationAndMake(folders), nullptr};
        // The pass phrase is stored in Settings before ReadSettings runs.
        Settings.CertificatePassPhrase =
            GetCertificatePassPhrase(ProcessEnvironment(), ProcessFiles());
        // Passes LoadSelectedInstrument, whereas ReadCommandSettings in the logs command passes a
        // no-op and leaves the instrument unloaded.
        ReadSettings(FileName, Seams, Settings, *Cpt, CalDevice, LoadSelectedInstrument);
    }
    fs::path LibraryDir() const { return StoredPathToNative(Settings.InstrumentDirStr); }

    TStreamDiagnostics Diagnostics;
    TProcessContext Context;
    TAppSettings Settings;
    // This initializer uses Context, so Context must stay declared above Cpt. CalDevice starts out
    // null.
    std::unique_ptr<TCpt> Cpt = std::make_unique<TCpt>(Context);
    std::unique_ptr<TCalDevice> CalDevice;
    fs::path FileName;
    TSettingsFileSeams Seams;
};

// Writes failures to standard error, answers OK.
class TStreamPrompts final : public IPrompts {
public:
    explicit TStreamPrompts(std::ostream& err) : FErr(err) {}
    // Ignores the kind and the buttons, so every question is answered as if OK had been pressed,
    // after its text is logged.
    TPromptButton Show(TPromptKind /*kind*/, const std::string& text,
                       TPromptButtons /*buttons*/) override {
        FErr << "terravox-cli: " << text << "\n";
        return TPromptButton::pbOk;
    }

private:
    std::ostream& FErr;
};

int UsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli instruments: " << error << "\n" << InstrumentsUsage();
    return ExitUsage;
}

void WriteRows(std::ostream& out, const char* page, const std::vector<TInstrumentRow>& rows) {
    for (const TInstrumentRow& row : rows)
        out << page << ',' << CsvField(row.Name) << ',' << CsvField(row.Date) << ','
            << CsvField(row.Path.string()) << ',' << (row.Chosen ? "yes" : "no") << '\n';
}

// Prints one CSV row per library entry, with the cone rows first, then the module rows, under a
// single header.
int List(const TArguments& a, TCliStreams streams) {
    TWorld world(streams);
    world.Load(a.Options.count("--settings") != 0 ? a.Options.at("--settings") : "");
    TInstrumentLibrary library(world.Context, world.Settings, world.Cpt, world.CalDevice);
    library.LoadInstrumentsForm();
    streams.Out << "page,name,date,path,chosen\n";
    WriteRows(streams.Out, "Cones", library.Rows(TInstrumentPage::Cones));
    WriteRows(streams.Out, "Module", library.Rows(TInstrumentPage::Module));
    return ExitOk;
}

// Reads one calibration file without loading any settings file. It prints a header of "row" plus
// the column captions, then one row per channel-table row, each led by its row caption.
int Show(const TArguments& a, TCliStreams streams) {
    if (a.Positional.size() != 1)
        return UsageError(streams, "show needs one calibration FILE");
    TWorld world(streams);
    world.Settings.CertificatePassPhrase =
        GetCertificatePassPhrase(ProcessEnvironment(), ProcessFiles());
    bool accepted = false;
    // A TCalDateError is reported and leaves `accepted` false, so the file is then also reported
    // as damaged and the exit is ExitCalibration. Any other exception is not caught here.
    try {
        accepted = ReadCalibrationInfo(world.Context, world.Settings, world.CalDevice,
                                       world.Cpt.get(), a.Positional[0], "");
    } catch (const TCalDateError& error) {
        streams.Err << "terravox-cli: " << error.what() << "\n";
    }
    if (!accepted) {
        streams.Err << "terravox-cli: " << a.Positional[0] << ": " << CalFileDamagedText << "\n";
        return ExitCalibration;
    }
    streams.Out << "row";
    for (const char* caption : ChannelTableColumnCaptions())
        streams.Out << ',' << CsvField(caption);
    streams.Out << '\n';
    // Dereferences CalDevice, so it is reached only after ReadCalibrationInfo has accepted the
    // file.
    const TChannelTable table = FillInstrInfo(*world.CalDevice);
    for (std::size_t row = 0; row < table.size(); ++row) {
        streams.Out << CsvField(ChannelTableRowCaption(row));
        for (const std::string& cell : table[row])
            streams.Out << ',' << CsvField(cell);
        streams.Out << '\n';
    }
    return ExitOk;
}

int Import(const TArguments& a, TCliStreams streams) {
    if (a.Positional.size() != 1)
        return UsageError(streams, "import needs one folder DIR");
    const fs::path dir = a.Positional[0];
    // The folder is checked before TWorld is built, so a bad DIR fails without reading any
    // settings.
    if (!fs::is_directory(dir))
        return UsageError(streams, "not a folder: " + dir.string());
    TWorld world(streams);
    world.Load(a.Options.count("--settings") != 0 ? a.Options.at("--settings") : "");
    const bool replace = std::find(a.Flags.begin(), a.Flags.end(), "--replace") != a.Flags.end();
    const std::vector<TImportResult> results = ImportCalibrationFiles(
        world.Context, world.Settings, world.LibraryDir(), FindCalFilesOnDrives({dir}),
        [replace](const std::string&) { return replace; });
    bool allIn = true;
    for (const TImportResult& result : results) {
        streams.Out << result.Source.string() << ": ";
        switch (result.Outcome) {
        case TImportOutcome::Imported:
            streams.Out << "imported\n";
            break;
        case TImportOutcome::Identical:
            streams.Out << "identical\n";
            break;
        case TImportOutcome::Refused:
            streams.Out << "refused: " << result.Reason << '\n';
            allIn = false;
            break;
        }
    }
    // Any Refused file gives ExitFailure. An empty result list, meaning no calibration files were
    // found, still gives ExitOk.
    return allIn ? ExitOk : ExitFailure;
}

// Exact, case-sensitive match; when names repeat, the first row wins.
std::optional<std::size_t> RowNamed(const std::vector<TInstrumentRow>& rows,
                                    const std::string& name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name)
            return i;
    return std::nullopt;
}

// Choosing a cone without --module clears the module page instead of keeping the previous module.
// The usage errors return before Close, so a name not found never gets as far as Close.
int Choose(const TArguments& a, TCliStreams streams) {
    if (a.Options.count("--cone") == 0)
        return UsageError(streams, "choose needs --cone NAME");
    TWorld world(streams);
    world.Load(a.Options.count("--settings") != 0 ? a.Options.at("--settings") : "");
    TInstrumentLibrary library(world.Context, world.Settings, world.Cpt, world.CalDevice);
    library.LoadInstrumentsForm();
    // Returns whether the name was found, selecting that row only when it was.
    const auto choose = [&](TInstrumentPage page, const std::string& name) {
        const std::optional<std::size_t> row = RowNamed(library.Rows(page), name);
        if (row)
            library.Choose(page, *row);
        return row.has_value();
    };
    if (!choose(TInstrumentPage::Cones, a.Options.at("--cone")))
        return UsageError(streams, "no cone \"" + a.Options.at("--cone") + "\" in the library");
    if (a.Options.count("--module") != 0) {
        if (!choose(TInstrumentPage::Module, a.Options.at("--module")))
            return UsageError(streams,
                              "no module \"" + a.Options.at("--module") + "\" in the library");
    } else {
        library.Clear(TInstrumentPage::Module);
    }
    TStreamPrompts prompts(streams.Err);
    // A false result from Close gives ExitFailure; any questions it asks go to standard error and
    // are answered OK.
    if (!library.Close(world.FileName, world.Seams, prompts))
        return ExitFailure;
    // After closing, the result is checked: a damaged calibration or an empty signal list means
    // the instrument did not load, which gives exit 3 as the usage text states.
    if (world.Settings.CalFileCorruptOrDamaged || world.Cpt->SignalList().Empty()) {
        streams.Err << "terravox-cli: " << CalFileDamagedText << "\n";
        return ExitCalibration;
    }
    streams.Out << "identity,name,unit\n";
    for (const auto& signal : world.Cpt->SignalList())
        streams.Out << EnumName(signal->SignalIdent) << ','
                    << CsvField(GetSignalName(signal->SignalIdent)) << ','
                    << CsvField(GetSignalEngUnitStr(signal->SignalIdent)) << '\n';
    return ExitOk;
}

} // namespace

std::string InstrumentsUsage() {
    return "  instruments list [--settings FILE]\n"
           "      Lists the cones and modules of the instrument library as CSV.\n"
           "  instruments show FILE\n"
           "      Prints the channel table of a calibration file as CSV.\n"
           "  instruments import DIR [--settings FILE] [--replace]\n"
           "      Imports the calibration files found on DIR as on a USB drive; exit 1\n"
           "      unless each was imported or already there.\n"
           "  instruments choose --cone NAME [--module NAME] [--settings FILE]\n"
           "      Chooses the next sounding's instrument and prints its signals; exit 3\n"
           "      when it does not load.\n";
}

int RunInstrumentsCommand(const std::vector<std::string>& args, TCliStreams streams) {
    if (args.empty())
        return UsageError(streams, "list, show, import or choose?");
    // Options are parsed the same way for every subcommand, so a parse error is reported before an
    // unknown subcommand word is, and options a subcommand does not use, such as --cone with list,
    // are silently accepted.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    std::string error;
    const std::optional<TArguments> parsed =
        ParseArguments(rest, {"--settings", "--cone", "--module"}, {"--replace"}, error);
    if (!parsed)
        return UsageError(streams, error);
    // list and choose take no positional arguments; show and import check their own counts.
    if (args[0] == "list" && parsed->Positional.empty())
        return List(*parsed, streams);
    if (args[0] == "show")
        return Show(*parsed, streams);
    if (args[0] == "import")
        return Import(*parsed, streams);
    if (args[0] == "choose" && parsed->Positional.empty())
        return Choose(*parsed, streams);
    return UsageError(streams, "unknown use of instruments \"" + args[0] + "\"");
}

} // namespace terravox::cli
