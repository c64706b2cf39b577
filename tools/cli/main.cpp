#include "CliCommands.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    try {
        return terravox::cli::RunCli(args, {std::cin, std::cout, std::cerr});
    } catch (const std::exception& e) {
        // Every failure ends in one clear line, never an abort.
        std::cerr << "terravox-cli: " << e.what() << '\n';
        return terravox::cli::ExitFailure;
    }
}
