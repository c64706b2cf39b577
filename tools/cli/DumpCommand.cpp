#include "DumpCommand.h"

#include "SignalsCommand.h"
#include "files/TVXLogFile_Import.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <ostream>
#include <system_error>

namespace terravox::cli {

bool ReadSoundingFile(TCpt& sounding, const std::filesystem::path& file,
                      const TAppSettings& settings) {
    return ReadCPT_TALVO_LOGFile(sounding, file, settings);
}

std::string FileArgument(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        error = "needs exactly one FILE";
        return {};
    }
    return args[0];
}

int RunDumpCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string error;
    const std::string file = FileArgument(args, error);
    if (file.empty()) {
        streams.Err << "terravox-cli dump: " << error << "\n" << UsageText();
        return ExitUsage;
    }
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        streams.Err << "terravox-cli dump: no such file \"" << file << "\"\n";
        return ExitFailure;
    }
    TProcessContext context;
    const TAppSettings settings;
    TCpt sounding(context);
    if (!ReadSoundingFile(sounding, file, settings)) {
        streams.Err << "Unknown file type.\n";
        return ExitUsage;
    }
    WriteSignalSamplesCsv(sounding, streams.Out);
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace terravox::cli
