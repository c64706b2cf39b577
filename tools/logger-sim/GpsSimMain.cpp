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
        std::cout << GpsSimUsage() << '\n';
        return 0;
    }
    std::string error;
    auto options = ParseGpsSimArguments(args, error);
    if (!options) {
        std::cerr << "terravox-gps-sim: " << error << '\n' << GpsSimUsage() << '\n';
        return 2;
    }
    if (!options->ReplayPath.empty()) {
        std::ifstream in(options->ReplayPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || text.str().empty()) {
            std::cerr << "terravox-gps-sim: cannot read " << options->ReplayPath << '\n';
            return 1;
        }
        options->Gps.Replay = text.str();
    }
    try {
        terravox::TManualTimeSource time(terravox::SystemNow());
        TSimulatedGpsPort gps(time, options->Gps);
        gps.SetSplit(options->Split);
        TDeviceServer server(options->LinkPath, time, gps, std::cerr);
        server.Run();
    } catch (const std::exception& e) {
        std::cerr << "terravox-gps-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
