#include "DeviceServer.h"
#include "DeviceSimOptions.h"

#include "base/DateTime.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char* argv[]) {
    using namespace terravox::loggersim;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << ModuleSimUsage() << '\n';
        return 0;
    }
    std::string error;
    auto options = ParseModuleSimArguments(args, error);
    if (!options) {
        std::cerr << "terravox-module-sim: " << error << '\n' << ModuleSimUsage() << '\n';
        return 2;
    }
    if (!options->ReplayPath.empty()) {
        std::ifstream in(options->ReplayPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        options->Module.Replay = ModuleReplayLines(text.str());
        if (!in || options->Module.Replay.empty()) {
            std::cerr << "terravox-module-sim: cannot read " << options->ReplayPath << '\n';
            return 1;
        }
    }
    try {
        terravox::TManualTimeSource time(terravox::SystemNow());
        TSimulatedModulePort module(time, options->Module);
        module.SetSplit(options->Split);
        TDeviceServer server(options->LinkPath, time, module, std::cerr);
        server.Run();
    } catch (const std::exception& e) {
        std::cerr << "terravox-module-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
