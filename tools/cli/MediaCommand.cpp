/*
 * Implements the "media" subcommand, which copies the today log's files to a medium, either as
 * plain files or as a single archive. RunMediaCommand parses --job, --settings and --compress and
 * reads the settings with ReadCommandSettings. It then builds a copy job and runs CopyToMedia or
 * CopyToMediaCompressed through prompts, mount-table drives and diagnostics. It prints every file
 * written and maps the outcome to an exit code.
 */
#include "MediaCommand.h"

#include "HeadlessViews.h"
#include "LogsCommand.h"
#include "acquisition/ResultsTransfer.h"
#include "base/Diagnostics.h"
#include "base/MountTableDrives.h"
#include "base/TextFile.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <filesystem>
#include <ostream>

namespace terravox::cli {

namespace fs = std::filesystem;

std::string MediaUsage() {
    return "  media --job JOB [--settings FILE] [--compress]\n"
           "      Copies the today log's files to the media folder of the settings (in the\n"
           "      folder JOB on a drive root), or one archive of them with --compress, and\n"
           "      prints each file written; the today log is emptied after a whole copy.\n"
           "      A full medium: exit 5.\n";
}

namespace {

int UsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli media: " << error << "\n" << UsageText();
    return ExitUsage;
}

} // namespace

int RunMediaCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string settingsFile;
    std::string job;
    bool compress = false;
    // --compress may appear anywhere. --job and --settings each take the next argument, and when
    // one is repeated its last value wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--compress") {
            compress = true;
            continue;
        }
        if (args[i] != "--settings" && args[i] != "--job")
            return UsageError(streams, "unknown option \"" + args[i] + "\"");
        if (i + 1 >= args.size())
            return UsageError(streams, args[i] + " needs a value");
        (args[i] == "--job" ? job : settingsFile) = args[i + 1];
        ++i;
    }
    // --job is checked only after every argument parses, so an unknown option is reported first.
    if (job.empty())
        return UsageError(streams, "--job is required");
    if (!settingsFile.empty() && !fs::is_regular_file(settingsFile))
        return UsageError(streams, "cannot read the settings file " + settingsFile);

    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    TProcessContext context;
    context.SetDiagnostics(&diagnostics);
    const TAppSettings settings = ReadCommandSettings(settingsFile, context);
    // Nobody can swap a full medium here: the same question twice ends it.
    TPolicyPrompts prompts(streams.Err, TZeroPolicy::zpIgnore);
    TMountTableDrives drives;
    try {
        const TMediaCopyJob copyJob = MediaCopyJob(settings, job, {}, true);
        const TMediaCopySeams seams{prompts, drives, diagnostics};
        const TMediaCopyResult result =
            compress ? CopyToMediaCompressed(copyJob, seams) : CopyToMedia(copyJob, seams);
        // Written files are printed whatever the outcome, so a copy that stops on a full medium
        // still lists what it wrote.
        for (const fs::path& file : result.Written)
            streams.Out << file.string() << "\n";
        streams.Out.flush();
        // mcDone gives ExitOk and mcMediaFull gives ExitMediaFull; every other outcome gives
        // ExitFailure.
        switch (result.Outcome) {
        case TMediaCopyOutcome::mcDone:
            return ExitOk;
        case TMediaCopyOutcome::mcMediaFull:
            return ExitMediaFull;
        default:
            return ExitFailure;
        }
    } catch (const TFileError& error) {
        diagnostics.Exception(TDiagnosticLevel::dlError, "No media copy", error);
        return ExitFailure;
    }
}

} // namespace terravox::cli
