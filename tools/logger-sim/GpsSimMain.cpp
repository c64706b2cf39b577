/*
 * Starts the GPS simulator: it keeps a non-empty replay file's text whole as the GPS replay, then
 * serves a GPS port built from the parsed options.
 */
#include "DeviceServer.h"

int main(int argc, char* argv[]) {
    using namespace terravox::loggersim;
    return RunDeviceProgram<TGpsSimOptions>(
        argc, argv, "terravox-gps-sim", GpsSimUsage(), ParseGpsSimArguments,
        [](TGpsSimOptions& options, const std::string& text) {
            options.Gps.Replay = text;
            return !text.empty();
        },
        [](const TGpsSimOptions& options, terravox::TManualTimeSource& time) {
            return std::make_unique<TSimulatedGpsPort>(time, options.Gps);
        });
}
