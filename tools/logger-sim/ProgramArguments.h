#pragma once

// What the simulator programs' command lines share.

#include <functional>
#include <string>
#include <vector>

namespace terravox::loggersim {

// The terminal the program serves on, and the file it replays.
struct TLinkOptions {
    std::string LinkPath;
    std::string ReplayPath;
};

// Walks a command line of NAME VALUE pairs. `flag` takes a name that stands
// alone and answers whether it did; --link and --replay go into `link`;
// `own` takes the other pairs and answers false for an unknown name, or for
// a wrong value with `error` set. False with `error` set when anything is
// wrong or --link is missing.
bool WalkProgramArguments(
    const std::vector<std::string>& args, TLinkOptions& link,
    const std::function<bool(const std::string& name)>& flag,
    const std::function<bool(const std::string& name, const std::string& value,
                             std::string& error)>& own,
    std::string& error);

} // namespace terravox::loggersim
