/*
 * Collects the arguments, answers a lone help flag with the usage and console help, and otherwise
 * parses the options and runs the server on standard input. It exits with 2 for bad arguments and
 * 1 when the server throws.
 */
#include "ConsoleCommands.h"
#include "LoggerServer.h"

#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace terravox::loggersim;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // A help flag only counts when it is the sole argument; with other arguments it goes on to the
    // parser.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << ProgramUsage() << '\n' << ConsoleHelp() << '\n';
        return 0;
    }
    std::string error;
    const auto options = ParseProgramArguments(args, error);
    if (!options) {
        std::cerr << "terravox-logger-sim: " << error << '\n' << ProgramUsage() << '\n';
        return 2;
    }
    try {
        TLoggerServer server(*options, std::cout, std::cerr);
        server.Run(STDIN_FILENO);
    } catch (const std::exception& e) {
        std::cerr << "terravox-logger-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
