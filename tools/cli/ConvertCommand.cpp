/*
 * Rebuilds a recorded sounding sample by sample from the logger lines stored in its file, with one
 * output family hooked in, so that family's files come out as the recording would have written
 * them. RunConvertCommand parses the options, picks a target from the Targets table, and loads
 * settings and the certificate pass phrase. It names the new sounding in the output folder,
 * refuses any output that would land on the input, and then calls Replay. TFamilyOutput forwards
 * Start, End and Files to the overloads of MakeFiles, Begin, Finish and Names chosen by its files
 * type.
 */
#include "ConvertCommand.h"

#include "acquisition/DigitiserDepth.h"
#include "base/AsciiCase.h"
#include "base/Diagnostics.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalIniFile.h"
#include "calibration/Certificate.h"
#include "files/BrontixWrite.h"
#include "files/TVXLegacyFiles.h"
#include "files/TVXLogFile_Import.h"
#include "files/TvoKeys.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

namespace terravox::cli {

namespace {

namespace fs = std::filesystem;
using I = TSignalIdent;

// One output family as a recording runs it: its start, a line per sample
// through the sounding's outputs, its end.
class IConvertOutput {
public:
    virtual ~IConvertOutput() = default;
    // Start must run before any sample is added, because it hooks the files into the sounding's
    // outputs; End runs once, after the last sample.
    virtual void Start(TCpt& sounding) = 0;
    virtual void End(TCpt& sounding) = 0;
    // Lists the paths the family writes for the sounding's name; used before the replay to refuse
    // overwriting the input, and after it to print the results.
    virtual std::vector<fs::path> Files(const TCpt& sounding) const = 0;
};

// What differs between the families: how the recording makes, starts and
// ends each, and the files it writes.
std::unique_ptr<TTvxLegacyFiles> MakeFiles(TProcessContext& context, const TAppSettings& settings,
                                           const TTvxLegacyFiles*) {
    auto files = std::make_unique<TTvxLegacyFiles>(context, settings);
    // The sounding file's cone statistics already count this test.
    files->KeepTotalMeters();
    return files;
}
std::unique_ptr<TBrxFiles> MakeFiles(TProcessContext&, const TAppSettings& settings,
                                     const TBrxFiles*) {
    return std::make_unique<TBrxFiles>(settings);
}

// Includes the format in the sounding's output set and points the matching output slot at the
// files, so each sample added later also reaches them; then writes the file's opening part.
void Begin(TCpt& s, TTvxLegacyFiles& files) {
    s.OutputFileTypeSet.Include(TCPTFileType::TVX);
    s.Outputs.LegacyDataFile = &files;
    files.WriteTVXZeroFileStart(s);
}
void Begin(TCpt& s, TBrxFiles& files) {
    s.OutputFileTypeSet.Include(TCPTFileType::BRONTIX);
    s.Outputs.ForeignFile = &files;
    files.WriteTestInformation(s);
}

void Finish(TCpt& s, TTvxLegacyFiles& files) {
    files.WriteTVXZeroFileEnd(s);
}
void Finish(TCpt& s, TBrxFiles& files) {
    files.WriteEndOfTest(s);
}

// Both names derive from the sounding's GEF name: the legacy family writes a zero file and a one
// file, the Brx family a RAW and a MOD file.
std::vector<fs::path> Names(const TCpt& s, const TTvxLegacyFiles&) {
    return {TCpt::GetTVXzeroFileName(s.FileName), TCpt::GetTVXOneFileName(s.FileName)};
}
std::vector<fs::path> Names(const TCpt& s, const TBrxFiles&) {
    return {GetBrontixFileName(s.FileName, TBrontixFileKind::ft_RAW),
            GetBrontixFileName(s.FileName, TBrontixFileKind::ft_MOD)};
}

template <class TFiles> class TFamilyOutput final : public IConvertOutput {
public:
    TFamilyOutput(TProcessContext& context, const TAppSettings& settings)
        : FFiles(MakeFiles(context, settings, static_cast<const TFiles*>(nullptr))) {}
    void Start(TCpt& s) override { Begin(s, *FFiles); }
    void End(TCpt& s) override { Finish(s, *FFiles); }
    std::vector<fs::path> Files(const TCpt& s) const override { return Names(s, *FFiles); }

private:
    std::unique_ptr<TFiles> FFiles;
};

template <class TFiles>
std::unique_ptr<IConvertOutput> Make(TProcessContext& context, const TAppSettings& settings) {
    return std::make_unique<TFamilyOutput<TFiles>>(context, settings);
}

struct TConvertTarget {
    const char* Name;
    // A plain function pointer, so the Targets table can be constexpr.
    std::unique_ptr<IConvertOutput> (*Create)(TProcessContext&, const TAppSettings&);
};

// Each target once, in the order of the end-of-test saving steps.
constexpr TConvertTarget Targets[] = {
    {"legacy", &Make<TTvxLegacyFiles>},
    {"brx", &Make<TBrxFiles>},
};

struct TConvertOptions {
    std::string Target;
    fs::path Out;
    fs::path Settings;
    fs::path File;
};

std::optional<TConvertOptions> ParseConvertOptions(const std::vector<std::string>& args,
                                                   std::string& error) {
    TConvertOptions options;
    // Options may come in any order. Each of the three named options consumes the next argument as
    // its value; the first argument not starting with '-' is the file. A second such argument, an
    // empty argument or any other dash argument is an error: {"--to", "brx", "a.TVO", "b.TVO"}
    // fails on "b.TVO".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--to" || arg == "--out" || arg == "--settings") {
            // {"a.TVO", "--to"} ends here with "--to needs a value".
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string& value = args[++i];
            if (arg == "--to")
                options.Target = value;
            else if (arg == "--out")
                options.Out = value;
            else
                options.Settings = value;
        } else if (!arg.empty() && arg.front() != '-' && options.File.empty()) {
            options.File = arg;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // --out and --settings are optional; the target and the file are not.
    if (options.File.empty() || options.Target.empty()) {
        error = "needs --to TARGET and one FILE";
        return std::nullopt;
    }
    return options;
}

// Null when no name matches exactly; the caller then reports the valid names.
const TConvertTarget* FindTarget(const std::string& name) {
    for (const TConvertTarget& target : Targets)
        if (name == target.Name)
            return &target;
    return nullptr;
}

// Joins the names with '|', giving "legacy|brx" for the table above.
std::string TargetNames() {
    std::string names;
    for (const TConvertTarget& target : Targets)
        names += (names.empty() ? "" : "|") + std::string(target.Name);
    return names;
}

// A stored record: the line as the logger sent it and the time it was
// stored with.
struct TStoredRecord {
    std::string Raw;
    double Length = 0.0;
    std::optional<double> Time;
};

// Splits on every semicolon and trims blanks from each field, so there is always at least one
// field and a trailing ';' adds an empty one: "a; b;" gives {"a", "b", ""}. For the last field,
// the count runs past the end and substr takes the rest.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t semicolon = text.find(';', from);
        fields.push_back(TrimBlanks(text.substr(from, semicolon - from)));
        if (semicolon == std::string_view::npos)
            return fields;
        from = semicolon + 1;
    }
}

// The column of the stored time in the "Format" entry; 0 when there is none.
std::size_t TimeColumn(std::string_view format) {
    const std::vector<std::string_view> titles = Fields(format);
    // The first and last titles are never taken. For "Nr;Sample time;qc" only i = 1 is tried, and
    // the match, case-insensitive, gives 1.
    for (std::size_t i = 1; i + 1 < titles.size(); ++i)
        if (AsciiUpper(titles[i]).starts_with("SAMPLE TIME"))
            return i;
    return 0;
}

// The records the file holds, in their order, as many as its reader takes.
std::vector<TStoredRecord> StoredRecords(const TIniFile& ini, const TCpt& read) {
    // Keyed by number so records run in numeric order (C10 after C9, not after C1 as text would
    // sort); for a repeated number the last entry read wins.
    std::map<std::uint64_t, std::string> byNumber;
    for (const std::string& entry : ini.ReadSectionValues(tvo::Data)) {
        const std::size_t eq = entry.find('=');
        std::int64_t number = 0;
        // Only keys made of 'C' or 'c' and a positive integer count; "C0", "X5" and a bare "C" are
        // skipped.
        if (eq >= 2 && eq != std::string::npos && (entry[0] == 'C' || entry[0] == 'c') &&
            TryStrToInt64(std::string_view(entry).substr(1, eq - 1), number) && number > 0)
            byNumber[static_cast<std::uint64_t>(number)] = entry.substr(eq + 1);
    }
    const std::string format = ini.ReadString(tvo::Data, tvo::Format, "");
    const std::size_t formatFields = Fields(format).size();
    const std::size_t timeColumn = TimeColumn(format);
    // The reader's samples are the records it took, in this order.
    const TSignal* qc = read.getSignal(I::qc);
    // When the reader made no qc signal, taken is 0 and the loop stops before it reaches the qc
    // lookup below.
    const std::size_t taken = qc != nullptr ? qc->ValueList().size() : 0;
    std::vector<TStoredRecord> records;
    for (const auto& [number, text] : byNumber) {
        // Records beyond the reader's sample count are dropped, so the replay adds exactly as many
        // samples as the reader took.
        if (records.size() >= taken)
            break;
        const std::vector<std::string_view> fields = Fields(text);
        TStoredRecord record;
        // The raw logger line is always the record's last field.
        record.Raw = std::string(fields.back());
        // The k-th record takes the length of the reader's k-th qc sample.
        record.Length = static_cast<double>(qc->ValueList()[records.size()].Length);
        // A record of an inclination cone has its depth after the length.
        const std::size_t column = timeColumn + (fields.size() == formatFields + 1 ? 1 : 0);
        double time = 0.0;
        // The time may not be the last field, since that is the raw line; an unreadable time
        // leaves Time empty and the line is replayed unchanged.
        if (timeColumn != 0 && column + 1 < fields.size() &&
            TryStrToFloat(fields[column], time, '.'))
            record.Time = time;
        records.push_back(std::move(record));
    }
    return records;
}

// The zero readings of the file, in millivolts by logger field.
void ApplyZeroReadings(const TIniFile& ini, TCpt& s) {
    // Index 0 stays unused; fields 1 to 9 come from keys ch1 to ch9, and a missing or unreadable
    // value counts as 0.
    std::array<float, 10> before{};
    std::array<float, 10> after{};
    for (std::size_t field = 1; field < before.size(); ++field) {
        const std::string key = "ch" + IntToStr(static_cast<int>(field));
        before[field] =
            static_cast<float>(StrToFloatDef(ini.ReadString(tvo::ZeroBefore, key, ""), 0.0, '.'));
        after[field] =
            static_cast<float>(StrToFloatDef(ini.ReadString(tvo::ZeroAfter, key, ""), 0.0, '.'));
    }
    // As the zero reading stores them: value 1 from the signal's own field,
    // value 2 from the field before it.
    const auto at = [](const std::array<float, 10>& zeros, int field) {
        // Outside fields 1 to 9 the value is 0. A signal at field 3 gets ch3 as value 1 and ch2 as
        // value 2; at field 1 its value 2 is 0.
        return field >= 1 && static_cast<std::size_t>(field) < zeros.size()
                   ? zeros[static_cast<std::size_t>(field)]
                   : 0.0f;
    };
    for (const auto& signal : s.SignalList()) {
        const int p = ChannelIDToDataStringPos(signal->SignalSource);
        signal->ZeroValue1Start_mv = at(before, p);
        signal->ZeroValue2Start_mv = at(before, p - 1);
        signal->ZeroValue1End_mv = at(after, p);
        signal->ZeroValue2End_mv = at(after, p - 1);
    }
}

void CopyDissipationTests(const fs::path& file, TCpt& s) {
    // Tests are numbered from 1. Each is imported into its own scratch sounding so s is not
    // touched, and a test the importer rejects is skipped, so fewer than count may be added.
    const std::size_t count = NumberOfPPDsTVXlogfile(file).size();
    for (std::size_t k = 1; k <= count; ++k) {
        TProcessContext scratchContext;
        TCpt scratch(scratchContext);
        auto test = std::make_unique<TPPDTest>();
        if (!ImportPPDTVXLogfile(*test, scratch, file, static_cast<int>(k)))
            continue;
        test->Sounding = &s;
        s.PPDList().push_back(std::move(test));
    }
}

int SeparatorCount(std::string_view line) {
    // The number of '|' in a logger line, passed both to the time correction and to
    // AddDigitiserLine.
    return static_cast<int>(std::count(line.begin(), line.end(), '|'));
}

// The sounding again, sample by sample from the logger lines the file
// keeps, with the given outputs running as they do while recording.
bool Replay(const fs::path& file, TCpt& s, TAppSettings& settings, IConvertOutput& output,
            std::string& error) {
    TProcessContext& context = s.Context();
    // A second sounding filled by the file's reader; it supplies the sample lengths and the total
    // meters, while s gets its signals from the calibration.
    TCpt read(context);
    if (!ReadCPT_TALVO_LOGFile(read, file, settings)) {
        error = "not a sounding file";
        return false;
    }
    // The calibration the sounding was recorded with; its certificate was
    // checked then, and a conversion measures nothing.
    std::unique_ptr<TCalDevice> device;
    ReadCalibrationInfo(context, settings, device, &s, file.string(), "");
    // With no qc signal on s nothing can be replayed, so the conversion stops before writing
    // anything.
    if (s.getSignal(I::qc) == nullptr) {
        error = "the calibration in the file cannot be used";
        return false;
    }
    context.CurrentSoundingSignals = &s.SignalList();
    ReadCPT_TALVO_LOGFile_header(s, file);
    // Taken from the reader's sounding, since the header read into s does not carry it.
    s.ConeInformation().TotalMeters = read.ConeInformation().TotalMeters;
    const TIniFile ini(file, TIniMode::imBuffered);
    // Kept for the files written from the sounding, not by its reader.
    s.PreDrill_m = static_cast<float>(StrToFloatDef(
        ini.ReadString(tvo::TestInfo, tvo::DepthOfPredrillingOrTrenchingDepth, ""), 0.0, '.'));
    ApplyZeroReadings(ini, s);
    SetOffsetCorrections(settings, s);
    s.AppOptions.ResultantIncStore = settings.ResultantIncStore;

    // Started before the predrill rows are added, so those rows also reach the files.
    output.Start(s);
    const std::vector<TStoredRecord> records = StoredRecords(ini, read);
    // The rows of a predrilled hole are not in the sounding file; the
    // recording put them in before its first sample, just below the hole.
    if (s.PreDrill_m > 0.0f && !records.empty() &&
        records.front().Length > static_cast<double>(s.PreDrill_m) - 0.005) {
        s.DepthStart = TDepthStart::dsPreDrillDepth;
        s.AddZeroLines(static_cast<double>(s.PreDrill_m));
    }
    bool first = true;
    for (const TStoredRecord& record : records) {
        const int separators = SeparatorCount(record.Raw);
        // A stored time is written back into the line; the untouched raw line is still passed
        // alongside.
        const std::string line =
            record.Time ? Correcttime_in_digitizer_line(record.Raw, *record.Time, separators)
                        : record.Raw;
        // Only a first record whose length is exactly 0 counts as measured at 0 cm, and the
        // context flag is reset after each line so no later sample sees it.
        const bool atZero = first && record.Length == 0.0;
        context.MeasureValuesAt0_cm = atZero;
        s.AddDigitiserLine(line, record.Raw, true, true, atZero, separators);
        context.MeasureValuesAt0_cm = false;
        first = false;
    }
    // The outputs are unhooked before the dissipation tests and the total change, so only samples
    // reach the files through the sounding; End still writes through the family's own files
    // object.
    s.Outputs = {};
    CopyDissipationTests(file, s);
    // The total the file holds counts this test already.
    s.ConeInformation().TotalMeters -= s.PenetrationLength;
    output.End(s);
    return true;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Errors are ignored: when equivalent fails, for example because the output does not exist
    // yet, the normalised paths are compared, so two spellings of one path still match.
    return fs::equivalent(a, b, ec) || fs::weakly_canonical(a, ec).lexically_normal() ==
                                           fs::weakly_canonical(b, ec).lexically_normal();
}

} // namespace

int ConvertUsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli convert: " << error << "\n" << UsageText();
    return ExitUsage;
}

std::optional<int> MissingOutFolder(const std::string& out, TCliStreams streams) {
    std::error_code ec;
    // Any error from is_directory counts as the path not being a folder.
    if (out.empty() || fs::is_directory(out, ec))
        return std::nullopt;
    return ConvertUsageError(streams, "no such folder " + out);
}

std::string ConvertUsage() {
    return "  convert --to " + TargetNames() +
           " [--out DIR] [--settings FILE] FILE.TVO\n"
           "      Writes the files of that format for a recorded sounding, as the\n"
           "      recording would have, into DIR (default: beside FILE); never over FILE.\n" +
           GefConvertUsage();
}

int RunConvertCommand(const std::vector<std::string>& args, TCliStreams streams) {
    // The GEF conversion is recognised before these options are parsed, so its own options, such
    // as --force, never reach ParseConvertOptions.
    if (IsGefConversion(args))
        return RunGefConvert(args, streams);
    std::string error;
    const std::optional<TConvertOptions> options = ParseConvertOptions(args, error);
    if (!options)
        return ConvertUsageError(streams, error);
    const TConvertTarget* target = FindTarget(options->Target);
    if (target == nullptr)
        return ConvertUsageError(streams,
                                 "no target \"" + options->Target + "\" (" + TargetNames() + ")");
    std::error_code ec;
    // A missing input is a plain failure, not a usage error, and the usage text is not printed.
    if (!fs::is_regular_file(options->File, ec)) {
        streams.Err << "terravox-cli convert: no such file \"" << options->File.string() << "\"\n";
        return ExitFailure;
    }
    if (const auto missing = MissingOutFolder(options->Out.string(), streams))
        return *missing;
    // For a bare file name the parent path is empty, which names the current folder.
    const fs::path out = options->Out.empty() ? options->File.parent_path() : options->Out;

    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    TProcessContext context;
    context.SetDiagnostics(&diagnostics);
    TAppSettings settings;
    {
        // The options of the program (data interval, filters, standards).
        const TFolderEnvironment folders = TFolderEnvironment::FromProcess();
        TCpt ignored(context);
        std::unique_ptr<TCalDevice> noDevice;
        // Settings are read into a scratch sounding and device that are dropped at the end of the
        // block, and the callback does nothing; a --settings path is made absolute first.
        ReadSettings(options->Settings.empty() ? SettingsFileName(folders)
                                               : fs::absolute(options->Settings),
                     {GetMyDocsAndSettingsLocationAndMake(folders), nullptr}, settings, ignored,
                     noDevice, [](TAppSettings&, TCpt&, std::unique_ptr<TCalDevice>&) {});
    }
    // Assigned after ReadSettings, so it replaces whatever pass phrase the settings file gave.
    settings.CertificatePassPhrase = GetCertificatePassPhrase(ProcessEnvironment(), ProcessFiles());
    context.CountsTo_mV = settings.CountsTo_mV;

    TCpt sounding(context);
    // Named as a new sounding is, so every output takes its name from it.
    sounding.FileName = (out / options->File.filename()).replace_extension(".GEF").string();
    const std::unique_ptr<IConvertOutput> output = target->Create(context, settings);
    // Checked before the replay, so a clash is refused before any output file is opened.
    for (const fs::path& written : output->Files(sounding))
        if (SameFile(written, options->File)) {
            streams.Err << "terravox-cli convert: " << written.string()
                        << " is the file converted\n";
            return ExitFailure;
        }
    try {
        if (!Replay(options->File, sounding, settings, *output, error)) {
            streams.Err << "terravox-cli convert: " << options->File.string() << ": " << error
                        << "\n";
            return ExitFailure;
        }
    } catch (const std::exception& e) {
        streams.Err << "terravox-cli convert: " << e.what() << "\n";
        return ExitFailure;
    }
    // The family's names are printed without checking that each file exists.
    for (const fs::path& written : output->Files(sounding))
        streams.Out << written.string() << '\n';
    // A failed output stream, such as a closed pipe, turns success into failure.
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace terravox::cli
