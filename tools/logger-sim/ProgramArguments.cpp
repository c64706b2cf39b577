/*
 * Walks a simulator command line pair by pair, keeps the shared --link and --replay values, and
 * hands every other pair to the caller.
 */
#include "ProgramArguments.h"

namespace terravox::loggersim {

bool WalkProgramArguments(
    const std::vector<std::string>& args, TLinkOptions& link,
    const std::function<bool(const std::string& name)>& flag,
    const std::function<bool(const std::string& name, const std::string& value,
                             std::string& error)>& own,
    std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (flag && flag(name))
            continue;
        // With {"--link", "/tmp/gps", "--baud"} the walk stops with "--baud needs a value".
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, and a repeated --link or
        // --replay keeps the last value.
        const std::string& value = args[++i];
        if (name == "--link") {
            link.LinkPath = value;
        } else if (name == "--replay") {
            link.ReplayPath = value;
        } else if (!own(name, value, error)) {
            // `own` may have set its own message; the general one is used only when it left
            // `error` empty.
            if (error.empty())
                error = "unknown option " + name;
            return false;
        }
    }
    if (link.LinkPath.empty()) {
        error = "--link PATH is required";
        return false;
    }
    return true;
}

} // namespace terravox::loggersim
