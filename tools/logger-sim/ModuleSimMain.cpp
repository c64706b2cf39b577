/*
 * Starts the module simulator: ModuleReplayLines splits the replay file, which is refused when it
 * yields no line, then a module port built from the options is served.
 */
#include "DeviceServer.h"

int main(int argc, char* argv[]) {
    using namespace terravox::loggersim;
    return RunDeviceProgram<TModuleSimOptions>(
        argc, argv, "terravox-module-sim", ModuleSimUsage(), ParseModuleSimArguments,
        [](TModuleSimOptions& options, const std::string& text) {
            options.Module.Replay = ModuleReplayLines(text);
            return !options.Module.Replay.empty();
        },
        [](const TModuleSimOptions& options, terravox::TManualTimeSource& time) {
            return std::make_unique<TSimulatedModulePort>(time, options.Module);
        });
}
