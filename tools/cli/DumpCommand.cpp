#include "DumpCommand.h"

#include "SignalsCommand.h"
#include "files/SoundingFileChain.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <ostream>
#include <system_error>

namespace terravox::cli {

bool ReadSoundingFile(TCpt& sounding, const std::filesystem::path& file,
                      const TAppSettings& settings) {
    return terravox::ReadSoundingFile(sounding, file, settings) != TSoundingFileKind::sfNone;
}

std::optional<int> ReadSoundingFileArgument(std::string_view command,
                                            const std::vector<std::string>& args,
                                            TCliStreams streams, TCpt& sounding,
                                            std::string& file) {
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        streams.Err << "terravox-cli " << command << ": needs exactly one FILE\n" << UsageText();
        return ExitUsage;
    }
    file = args[0];
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        streams.Err << "terravox-cli " << command << ": no such file \"" << file << "\"\n";
        return ExitFailure;
    }
    if (!cli::ReadSoundingFile(sounding, file, TAppSettings{})) {
        streams.Err << "Unknown file type.\n";
        return ExitUsage;
    }
    return std::nullopt;
}

int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams) {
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
