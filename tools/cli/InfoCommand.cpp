/*
 * Implements the info subcommand, which prints JSON about a sounding file or, with --diss, about a
 * dissipation GEF file. TJsonObject and JsonArray build indented text by hand. Nesting works by
 * giving each level its indent and inserting already closed child text as a raw value. The
 * sounding path reads through ReadSoundingFileArgument, and for .tvo files takes some entries from
 * the file itself. It lists dissipation tests by reading each one again, and adds a GEF section
 * for GEF input.
 */
#include "InfoCommand.h"

#include "DumpCommand.h"
#include "base/DateTime.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "files/DissipationFileChain.h"
#include "files/GEF_Import.h"
#include "files/TVXLogFile_Import.h"
#include "files/TVXimport.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/EnumNames.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace terravox::cli {
namespace {

// JSON has no NaN or infinity.
std::string JsonNumber(double value) {
    // For example, NaN or infinity becomes null.
    return std::isfinite(value) ? FloatToStrShortest(value) : "null";
}

// Collects "key": value lines and opens the brace on the first Add. Member lines are indented two
// spaces beyond FIndent. So TJsonObject("  ").Text("A","b").Close() gives "{\n    \"A\": \"b\"\n
// }", and the brace itself follows the parent's key.
class TJsonObject {
public:
    explicit TJsonObject(std::string indent) : FIndent(std::move(indent)) {}

    // The key is escaped, but rawValue goes in as given, so it must already be JSON: a string,
    // number, literal or closed child.
    TJsonObject& Add(std::string_view key, std::string_view rawValue) {
        FText += FText.empty() ? "{\n" : ",\n";
        FText += FIndent + "  " + JsonString(key) + ": " + std::string(rawValue);
        return *this;
    }
    TJsonObject& Text(std::string_view key, std::string_view text) {
        return Add(key, JsonString(text));
    }
    TJsonObject& Number(std::string_view key, double value) { return Add(key, JsonNumber(value)); }
    // An object with no entries closes as "{}".
    std::string Close() const { return FText.empty() ? "{}" : FText + "\n" + FIndent + "}"; }

private:
    std::string FIndent;
    std::string FText;
};

// Lays out items already rendered as JSON the way TJsonObject does; an empty list becomes "[]".
std::string JsonArray(const std::vector<std::string>& items, const std::string& indent) {
    if (items.empty()) {
        return "[]";
    }
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "\n" : ",\n") + indent + "  " + items[i];
    }
    return text + "\n" + indent + "]";
}

std::string ConeJson(const TCpt& sounding, const TAppSettings& settings) {
    const TConeInfoObject& cone = sounding.ConeInformation();
    return TJsonObject("  ")
        .Text("ConeType", GetVirtualConeTypeStrRout(&sounding, settings))
        .Text("ConeSignals", EnumName(cone.ConeSignals()))
        .Text("Serial", cone.ConeSerialnr)
        .Text("CalDate", cone.CalDate)
        .Close();
}

std::string SignalsJson(const TCpt& sounding) {
    std::vector<std::string> items;
    for (const auto& signal : sounding.SignalList()) {
        items.push_back(TJsonObject("    ")
                            .Text("Ident", EnumName(signal->SignalIdent))
                            .Text("Unit", signal->UnitStr)
                            .Text("Title", signal->SignalUnitStr)
                            .Number("Samples", static_cast<double>(signal->ValueList().size()))
                            .Close());
    }
    return JsonArray(items, "  ");
}

// The samples of test `k` of a file any dissipation reader takes; nothing
// when none reads it.
std::optional<std::uint32_t> DissipationSamples(const std::filesystem::path& file, int k) {
    // `k` counts from 1. An unknown file kind or a k beyond the listed tests gives nothing.
    const TDissipationTestList list = ListDissipationTests(file);
    if (list.Kind == TDissipationFileKind::dfNone ||
        static_cast<std::size_t>(k) > list.Tests.size())
        return std::nullopt;
    TProcessContext context;
    TCpt scratch(context);
    TPPDTest test;
    if (!ReadDissipationTest(list.Kind, test, scratch, file, k))
        return std::nullopt;
    return test.SampleCount();
}

std::string SamplesJson(std::optional<std::uint32_t> samples) {
    // Null when the test could not be read.
    return samples ? JsonNumber(*samples) : "null";
}

// A legacy sounding lists its tests in the zero file, each in a file of its own.
std::string LegacyDissipationJson(const std::string& file) {
    std::vector<std::string> items;
    // One object per entry in the legacy zero list. Depth is in centimetres, so 250 becomes 2.5 m.
    // Samples is null for an entry without a file, else it counts test 1 of that file.
    for (const TTVXDissipationEntry& entry : ReadTVXDissipationList(file, TAppSettings{}))
        items.push_back(
            TJsonObject("    ")
                .Text("File", entry.FileName)
                .Number("Depth_m", static_cast<double>(entry.Depth_cm) / 100.0)
                .Text("StartTime", entry.StartTime)
                .Add("Samples", SamplesJson(entry.File.empty() ? std::nullopt
                                                               : DissipationSamples(entry.File, 1)))
                .Close());
    return JsonArray(items, "  ");
}

std::string DissipationJson(const std::string& file, TSoundingFileKind kind) {
    // A legacy sounding lists its tests differently, so it takes the legacy route.
    if (kind == TSoundingFileKind::sfLegacyTvx)
        return LegacyDissipationJson(file);
    std::vector<std::string> items;
    const TDissipationTestList list = ListDissipationTests(file);
    for (std::size_t k = 1; k <= list.Tests.size(); ++k) {
        TProcessContext context;
        TCpt scratch(context);
        TPPDTest test;
        // Every test in the list gets an entry; Seconds is 0 when the test holds no samples.
        ReadDissipationTest(list.Kind, test, scratch, file, static_cast<int>(k));
        // The time of the last stored sample.
        const double seconds =
            test.PPDVarsList().empty()
                ? 0.0
                : static_cast<double>(test.CalcTimeInSec(test.PPDVarsList().back().TickCount));
        items.push_back(TJsonObject("    ")
                            .Number("Number", static_cast<double>(k))
                            .Number("Depth_m", static_cast<double>(test.Depth) / 100.0)
                            .Number("Samples", test.SampleCount())
                            .Number("Seconds", seconds)
                            .Close());
    }
    return JsonArray(items, "  ");
}

// The entries the sounding-file reader leaves out, as written there; the
// other formats' readers keep them in the record.
struct TWrittenEntries {
    // Texts as written, so that JSON shows them unformatted.
    std::string StartDate, StartTime, PreDrill, WaterLevel, StopCriterion, Comments;
};

TWrittenEntries WrittenEntries(const std::string& file, const TCpt& s, TSoundingFileKind kind) {
    // For kinds other than .tvo, these come from the sounding record, formatted. For .tvo they are
    // read from the file's "Test info" section.
    if (kind != TSoundingFileKind::sfTvo)
        return {FormatDateDMY(s.StartDate),
                FormatTimeHMS(s.StartTime),
                SingleToStrShortest(s.PreDrill_m),
                s.WaterLevel,
                s.Stop_criteria,
                s.Sounding_operator_comments};
    const TIniFile ini(file, TIniMode::imBuffered);
    return {ini.ReadString("Test info", "Date", ""),
            ini.ReadString("Test info", "Start_time", ""),
            ini.ReadString("Test info", "Depth of predrilling or trenching depth", ""),
            ini.ReadString("Test info", "Depth to the groundwater table", ""),
            ini.ReadString("Test info", "Stop_criteria", ""),
            ini.ReadString("Test info", "Observations done in the test", "")};
}

std::vector<std::string> JsonTexts(const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& text : texts)
        items.push_back(JsonString(text));
    return items;
}

// What the GEF reader made of a GEF sounding file, beside the sounding.
std::string GefJson(const std::string& file) {
    TProcessContext context;
    TCpt scratch(context);
    TGefCptReadResult read;
    // The first read fills the warnings and column identities. The raw parse below yields the
    // document itself, and without it the whole section is null.
    ReadGEFFileAndMakeACPT(scratch, file, &read);
    const TGefReadResult parsed = read_gef(file);
    if (parsed.Document == nullptr)
        return "null";
    const TGefDocument& gef = *parsed.Document;
    std::string gefId;
    // All fields of the GEFID record, joined with ", ".
    if (const TGefRecord* record = gef.FindRecord("GEFID"))
        for (const std::string& field : record->Fields)
            gefId += (gefId.empty() ? "" : ", ") + field;
    std::vector<std::string> columns;
    // Columns are numbered from 1. A column matched in ColumnIdents takes that name, even over
    // "Length"; a column matched by neither stays empty.
    for (int c = 1; c <= gef.get_column(); ++c) {
        std::string identity;
        if (c == read.LengthColumn)
            identity = "Length";
        for (const auto& [column, ident] : read.ColumnIdents)
            if (column == c)
                identity = EnumName(ident);
        columns.push_back(TJsonObject("      ")
                              .Number("Index", c)
                              .Number("Quantity", gef.get_columninfo_nummer(c))
                              .Text("Unit", gef.get_columninfo_unit(c))
                              .Text("Name", gef.get_columninfo_name(c))
                              .Number("Void", gef.get_columnvoid(c))
                              .Text("Identity", identity)
                              .Close());
    }
    std::vector<std::string> children;
    for (const std::int64_t number : gef.get_child_numbers()) {
        // Narrowed to int for the child accessors.
        const int n = static_cast<int>(number);
        children.push_back(TJsonObject("      ")
                               .Number("Number", n)
                               .Text("File", gef.get_child_reference(n))
                               .Number("Depth_m", gef.get_child_value(n))
                               .Close());
    }
    // Uses the report code when the flag is set, else the procedure code.
    const std::string report =
        gef.get_reportcode_flag() ? gef.get_reportcode_code() : gef.get_procedurecode_code();
    return TJsonObject("  ")
        .Text("GefId", gefId)
        .Text("ReportCode", report)
        .Add("Columns", JsonArray(columns, "    "))
        .Add("LastScan",
             gef.get_lastscan_flag() ? JsonNumber(static_cast<double>(gef.get_lastscan())) : "null")
        .Number("Records", gef.get_rows())
        .Add("Children", JsonArray(children, "    "))
        .Add("Warnings", JsonArray(JsonTexts(read.Warnings), "    "))
        .Close();
}

// `info --diss FILE`: a dissipation GEF file's test and the sounding it names.
int DissipationInfo(const std::vector<std::string>& args, TCliStreams streams) {
    if (args.size() != 2 || args[1].empty() || args[1].front() == '-') {
        streams.Err << "terravox-cli info --diss: needs exactly one FILE\n" << UsageText();
        return ExitUsage;
    }
    const std::filesystem::path file = args[1];
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        streams.Err << "terravox-cli info: no such file \"" << file.string() << "\"\n";
        return ExitFailure;
    }
    const TDissipationTestList list = ListDissipationTests(file);
    // Only a GEF dissipation file is accepted. Otherwise the reader's refusal is printed if there
    // is one, else a hint for other dissipation kinds; dfNone adds nothing.
    if (list.Kind != TDissipationFileKind::dfGef) {
        streams.Err << "Unknown file type.\n";
        if (!list.Refusal.empty())
            streams.Err << list.Refusal << '\n';
        else if (list.Kind != TDissipationFileKind::dfNone)
            streams.Err << "not a dissipation GEF file: info FILE lists a sounding file's tests\n";
        return ExitUsage;
    }
    TProcessContext context;
    TCpt sounding(context);
    TPPDTest test;
    TGefPpdReadResult read;
    if (!ReadGEFFileAndMakeAPPD(test, sounding, file, nullptr, &read)) {
        streams.Err << "Unknown file type.\n" << read.Reason << '\n';
        return ExitUsage;
    }
    const auto& samples = test.PPDVarsList();
    const double seconds =
        samples.empty() ? 0.0 : static_cast<double>(test.CalcTimeInSec(samples.back().TickCount));
    TJsonObject info("");
    // Parent.Found is true whenever the reader resolved a parent file path.
    info.Number("Number", test.Number)
        .Text("ProjectId", read.ProjectId)
        .Number("Depth_m", static_cast<double>(test.Depth) / 100.0)
        .Add("Parent", TJsonObject("  ")
                           .Text("Name", read.ParentReference)
                           .Add("Found", read.ParentFile.empty() ? "false" : "true")
                           .Text("File", read.ParentFile.string())
                           .Close())
        .Number("Samples", static_cast<double>(samples.size()))
        .Number("Seconds", seconds)
        .Add("Warnings", JsonArray(JsonTexts(read.Warnings), "  "));
    streams.Out << info.Close() << '\n';
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace

std::string JsonString(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int RunInfoCommand(const std::vector<std::string>& args, TCliStreams streams) {
    // `--diss` is recognised only as the first argument.
    if (!args.empty() && args[0] == "--diss")
        return DissipationInfo(args, streams);
    TProcessContext context;
    // Default settings, used only to name the cone type.
    const TAppSettings settings;
    TCpt sounding(context);
    std::string file;
    TSoundingFileKind kind = TSoundingFileKind::sfNone;
    if (const auto failed =
            ReadSoundingFileArgument("info", args, streams, sounding, file, &kind)) {
        return *failed;
    }
    const TWrittenEntries written = WrittenEntries(file, sounding, kind);
    TJsonObject info("");
    info.Text("Jobnumber", sounding.Jobnumber)
        .Text("SoundingNr", sounding.SoundingNr)
        .Text("ProjectName", sounding.ProjectName)
        .Text("Location", sounding.Location)
        .Text("Coor_N_S", sounding.Coor_N_S)
        .Text("Coor_E_W", sounding.Coor_E_W)
        .Text("Coor_system", sounding.Coor_system)
        .Text("ClientName", sounding.ClientName)
        .Text("CPTOperator", sounding.CPTOperator)
        .Text("StartDate", written.StartDate)
        .Text("StartTime", written.StartTime)
        .Number("PreDrill_m", StrToFloatDef(written.PreDrill, 0.0))
        .Number("GroundLevel", static_cast<double>(sounding.GroundLevel))
        .Text("WaterLevel", written.WaterLevel)
        .Text("StopCriterion", written.StopCriterion)
        .Text("Comments", written.Comments)
        .Add("ConeInformation", ConeJson(sounding, settings))
        .Add("Signals", SignalsJson(sounding))
        .Add("Dissipation", DissipationJson(file, kind));
    // The GEF section is added only for GEF sounding files.
    if (kind == TSoundingFileKind::sfGef)
        info.Add("Gef", GefJson(file));
    streams.Out << info.Close() << '\n';
    // A failed write to the output stream makes the exit code ExitFailure.
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace terravox::cli
