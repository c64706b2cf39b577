/*
 * Dispatches a command line to one handler, chosen by its first word, and assembles the usage
 * text. RunCli strips that word and passes the remaining arguments and the shared streams to the
 * handler. An empty list or an unknown word prints the usage text on the error stream and returns
 * the usage exit code. A help word prints the same text on the output stream and returns success.
 */
#include "CliCommands.h"

#include "ConvertCommand.h"
#include "DeviceCommands.h"
#include "DumpCommand.h"
#include "InfoCommand.h"
#include "InstrumentsCommand.h"
#include "LogsCommand.h"
#include "MediaCommand.h"
#include "PlanCommand.h"
#include "RecordCommand.h"
#include "RecordOptions.h"
#include "SignalsCommand.h"

#include <ostream>

namespace terravox::cli {

std::string UsageText() {
    // The built-in commands' text is a literal, so the first + joins it to ConvertUsage's
    // std::string; the other commands' blocks follow in this fixed order.
    return "Usage: terravox-cli <command> [options]\n"
           "\n"
           "Commands:\n"
           "  signals --cone FILE [--module FILE] [--counts-per-mv C] [--zero LINE]\n"
           "          [--no-use-u] [--first-at-zero]\n"
           "      Loads an instrument's calibration, adds the logger lines read from\n"
           "      standard input to a sounding and prints every signal's samples as CSV.\n"
           "  dump FILE\n"
           "      Prints every signal's samples of a sounding file as CSV, as signals does.\n"
           "  dump --diss FILE [K]\n"
           "      Prints dissipation test K (default 1) of a file as CSV Time,u,qc\n"
           "      (s, MPa, MPa).\n"
           "  info FILE\n"
           "      Prints the test information, cone, signals and dissipation tests of a\n"
           "      sounding file as one JSON object (with a GEF file, what the GEF reader\n"
           "      made of it).\n"
           "  info --diss FILE\n"
           "      Prints a dissipation GEF file's test and the sounding it names as JSON.\n" +
           ConvertUsage() + DeviceCommandsUsage() + RecordUsage() + LogsUsage() + MediaUsage() +
           InstrumentsUsage() + PlanUsage();
}

int RunCli(const std::vector<std::string>& args, TCliStreams streams) {
    if (args.empty()) {
        streams.Err << UsageText();
        return ExitUsage;
    }
    // Handlers get only the arguments after the command word: {"dump", "--diss", "a.TVO"} hands
    // them {"--diss", "a.TVO"}.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "signals")
        return RunSignalsCommand(rest, streams);
    if (args[0] == "dump")
        return RunDumpCommand(rest, streams);
    if (args[0] == "info")
        return RunInfoCommand(rest, streams);
    if (args[0] == "convert")
        return RunConvertCommand(rest, streams);
    if (args[0] == "instruments")
        return RunInstrumentsCommand(rest, streams);
    if (args[0] == "nmea")
        return RunNmeaCommand(rest, streams);
    if (args[0] == "smp")
        return RunSmpCommand(rest, streams);
    if (args[0] == "record")
        return RunRecordCommand(rest, streams);
    if (args[0] == "logs")
        return RunLogsCommand(rest, streams);
    if (args[0] == "plan")
        return RunPlanCommand(rest, streams);
    if (args[0] == "media")
        return RunMediaCommand(rest, streams);
    // Help words are checked after every command word and must match exactly, so "--HELP" falls
    // through to the unknown-command error.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        streams.Out << UsageText();
        return ExitOk;
    }
    streams.Err << "terravox-cli: unknown command \"" << args[0] << "\"\n" << UsageText();
    return ExitUsage;
}

} // namespace terravox::cli
