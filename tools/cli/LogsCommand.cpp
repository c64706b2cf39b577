/*
 * Implements the "logs" subcommand and the settings reader that the logs and media commands share.
 * RunLogsCommand parses --settings and --date, reads the settings through ReadCommandSettings
 * without loading an instrument, and prints the log folder, the today log entries, the chosen
 * day's work-log files and the daily report, in that order. Whenever the arguments are accepted,
 * the exit is ExitOk.
 */
#include "LogsCommand.h"

#include "RecordOptions.h"
#include "acquisition/WorkLogs.h"
#include "base/Diagnostics.h"
#include "base/TextFile.h"
#include "files/DailyReport.h"
#include "files/WorkLogFiles.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"

#include <filesystem>
#include <ostream>

namespace terravox::cli {

namespace fs = std::filesystem;

std::string LogsUsage() {
    return "  logs [--settings FILE] [--date dd-mm-yyyy]\n"
           "      The log folder, the today log (media folder, file, \"missing\" for a file\n"
           "      no longer there), the day's work-log files and its daily report; the\n"
           "      day is today unless given.\n";
}

namespace {

// Prints the full UsageText, not only LogsUsage.
int UsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli logs: " << error << "\n" << UsageText();
    return ExitUsage;
}

// A no-op instrument loader, so ReadSettings leaves the instrument alone.
void NoInstrument(TAppSettings&, TCpt&, std::unique_ptr<TCalDevice>&) {}

} // namespace

TAppSettings ReadCommandSettings(const std::string& settingsFile, TProcessContext& context) {
    const TFolderEnvironment folders = TFolderEnvironment::FromProcess();
    const fs::path settingsName =
        settingsFile.empty() ? SettingsFileName(folders) : fs::absolute(settingsFile);
    TAppSettings settings;
    // The device and cone that ReadSettings fills are locals discarded on return; only the
    // settings survive.
    TCpt lastCpt(context);
    std::unique_ptr<TCalDevice> device;
    ReadSettings(settingsName, {GetMyDocsAndSettingsLocationAndMake(folders), nullptr}, settings,
                 lastCpt, device, NoInstrument);
    return settings;
}

int RunLogsCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string settingsFile;
    TDateTime day = SystemNow();
    // Every argument must be --settings or --date followed by a value. A repeated option keeps its
    // last value, and `day` stays today unless a date parses.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--settings" && args[i] != "--date")
            return UsageError(streams, "unknown option \"" + args[i] + "\"");
        if (i + 1 >= args.size())
            return UsageError(streams, args[i] + " needs a value");
        const std::string& value = args[++i];
        if (args[i - 1] == "--settings")
            settingsFile = value;
        else if (!TryParseDateDMY(value, day))
            return UsageError(streams, "--date needs dd-mm-yyyy, not \"" + value + "\"");
    }
    // A named settings file must exist before anything is read; an empty name means the user's
    // default file.
    if (!settingsFile.empty() && !fs::is_regular_file(settingsFile))
        return UsageError(streams, "cannot read the settings file " + settingsFile);

    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    TProcessContext context;
    context.SetDiagnostics(&diagnostics);
    const TAppSettings settings = ReadCommandSettings(settingsFile, context);

    const fs::path dir = LogFolder(settings);
    std::ostream& out = streams.Out;
    out << "Log folder: " << dir.string() << "\n";

    out << "Today log (" << TodayLogName << "):\n";
    const std::vector<TTodayLogEntry> today = ReadTodayLog(dir);
    // "(none)" depends on whether the file exists, while ReadTodayLog has already run either way.
    if (!fs::exists(dir / TodayLogName))
        out << "  (none)\n";
    for (const TTodayLogEntry& entry : today) {
        // The error_code overload stops exists from throwing; a check that fails prints the entry
        // as "missing".
        std::error_code error;
        out << "  " << entry.MediaDir << " | " << entry.Path
            << (fs::exists(entry.Path, error) ? "" : "  missing") << "\n";
    }

    out << "Work log (" << WorkLogName << "), " << WorkLogDaySection(day) << ":\n";
    if (!fs::exists(dir / WorkLogName))
        out << "  (none)\n";
    else
        for (const std::string& file : WorkLogDayFiles(dir, day))
            out << "  " << file << "\n";

    const fs::path report = dir / DailyReportName(day);
    out << "Daily report (" << report.filename().string() << "):\n";
    // An empty optional means the report could not be read, which is shown as "(none)", the same
    // as a missing report.
    const auto lines = ReadTextLines(report);
    if (!lines)
        out << "  (none)\n";
    else
        for (const std::string& line : *lines)
            out << "  " << line << "\n";
    out.flush();
    return ExitOk;
}

} // namespace terravox::cli
