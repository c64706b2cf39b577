/*
 * Handles the lines an operator types at the simulated rig, and the program's own command line.
 * RunConsoleCommand splits a line into blank-separated words and dispatches quit, fault, and the
 * one- and two-word commands onto a TSimulatedLogger, setting a reply. Anything unmatched returns
 * crError with the help text, including a known command with the wrong argument count or an
 * out-of-range value. RunFault checks each fault form's arguments before touching the logger.
 * ParseProgramArguments gives WalkProgramArguments handlers for --wide, --resolution and --speed.
 */
#include "ConsoleCommands.h"

#include "base/NumberText.h"

namespace terravox::loggersim {

namespace {

// Runs of blanks separate words, so leading, trailing and repeated blanks give no empty words; the
// views point into line and live only as long as it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlankChar(line[pos]))
            ++pos;
        const std::size_t begin = pos;
        while (pos < line.size() && !IsBlankChar(line[pos]))
            ++pos;
        if (pos > begin)
            words.push_back(line.substr(begin, pos - begin));
    }
    return words;
}

const char* MotionName(TRigMotion motion) {
    switch (motion) {
    case TRigMotion::rmPushing:
        return "pushing";
    case TRigMotion::rmPulling:
        return "pulling";
    case TRigMotion::rmHolding:
        return "holding";
    case TRigMotion::rmStanding:
        break;
    }
    return "standing";
}

// The reply to status and motion commands, e.g. "pushing, depth 12.5 cm, pulses 3, sampling every
// 500 ms, valve off".
std::string Status(TSimulatedLogger& logger) {
    return std::string(MotionName(logger.Motion())) + ", depth " +
           MyFloatToStrF(logger.DepthCm(), 1) + " cm, pulses " + IntToStr(logger.PulseCount()) +
           (logger.IsSampling() ? ", sampling every " : ", stopped, period ") +
           IntToStr(logger.SamplePeriodMs()) + " ms, valve " + (logger.ValveOn() ? "on" : "off") +
           (logger.CableBreak() ? ", cable broken" : "");
}

// An optional count argument; `fallback` when absent.
bool CountArgument(const std::vector<std::string_view>& words, std::size_t index, int fallback,
                   int& result) {
    // result holds fallback even when parsing fails; zero and negative counts are rejected.
    result = fallback;
    if (index >= words.size())
        return true;
    return TryStrToInt(words[index], result) && result > 0;
}

TConsoleResult RunFault(TSimulatedLogger& logger, const std::vector<std::string_view>& words,
                        std::string& reply) {
    // A bare "fault" gets an empty kind and falls to the unknown-fault reply.
    const std::string_view kind = words.size() > 1 ? words[1] : std::string_view();
    if (kind == "silence") {
        double seconds = 0.0;
        // Needs exactly one argument from 0 to 86400 seconds, converted to whole milliseconds: 1.5
        // gives 1500.
        if (words.size() != 3 || !TryStrToFloat(words[2], seconds) || seconds < 0.0 ||
            seconds > 86400.0) {
            reply = "usage: fault silence SECONDS";
            return TConsoleResult::crError;
        }
        logger.SilenceFor(static_cast<int>(RoundToInt64(seconds * 1000.0)));
        reply = "silent for " + MyFloatToStrF(seconds, 1) + " s";
    } else if (kind == "garbage") {
        logger.InjectGarbage();
        reply = "garbage sent";
    } else if (kind == "split") {
        int lines = 1;
        int pieces = 3;
        // LINES defaults to 1 and PIECES to 3; since arguments are positional, PIECES cannot be
        // given without LINES.
        if (!CountArgument(words, 2, 1, lines) || !CountArgument(words, 3, 3, pieces)) {
            reply = "usage: fault split [LINES [PIECES]]";
            return TConsoleResult::crError;
        }
        logger.SplitLines(lines, pieces);
        reply = "next " + IntToStr(lines) + " line(s) in " + IntToStr(pieces) + " pieces";
    } else if (kind == "cable") {
        // A bare "fault cable" breaks the cable.
        const std::string_view state = words.size() > 2 ? words[2] : "on";
        if (state != "on" && state != "off") {
            reply = "usage: fault cable [on|off]";
            return TConsoleResult::crError;
        }
        logger.SetCableBreak(state == "on");
        reply = state == "on" ? "cable broken" : "cable repaired";
    } else if (kind == "nocr") {
        logger.OmitNextCarriageReturn();
        reply = "next line without CR";
    } else {
        reply = "unknown fault; try: silence SECONDS, garbage, split, cable [on|off], nocr";
        return TConsoleResult::crError;
    }
    return TConsoleResult::crDone;
}

} // namespace

std::string ConsoleHelp() {
    return "commands: push, hold, pull, speed CMS, t50 SECONDS, power, status, quit,\n"
           "          fault silence SECONDS, fault garbage, fault split [LINES [PIECES]],\n"
           "          fault cable [on|off], fault nocr";
}

TConsoleResult RunConsoleCommand(TSimulatedLogger& logger, std::string_view line,
                                 std::string& reply) {
    reply.clear();
    const std::vector<std::string_view> words = Words(line);
    if (words.empty())
        return TConsoleResult::crDone;
    const std::string_view command = words[0];
    // quit, exit and fault are checked before the word count, so trailing words do not stop them.
    if (command == "quit" || command == "exit")
        return TConsoleResult::crQuit;
    if (command == "fault")
        return RunFault(logger, words, reply);
    // These commands take no arguments; "push 3" falls through to the not-understood reply.
    if (words.size() == 1) {
        if (command == "push" || command == "hold" || command == "pull") {
            logger.SetMotion(command == "push"   ? TRigMotion::rmPushing
                             : command == "pull" ? TRigMotion::rmPulling
                                                 : TRigMotion::rmHolding);
            reply = Status(logger);
            return TConsoleResult::crDone;
        }
        if (command == "power") {
            // The reply describes PowerUp to the operator as an off-and-on cycle.
            logger.PowerUp();
            reply = "logger switched off and on";
            return TConsoleResult::crDone;
        }
        if (command == "status") {
            reply = Status(logger);
            return TConsoleResult::crDone;
        }
        if (command == "help") {
            reply = ConsoleHelp();
            return TConsoleResult::crDone;
        }
    }
    double speed = 0.0;
    // speed needs one number from 0 to 100 cm/s; t50 below needs one above 0 and at most 1e6 s.
    if (command == "speed" && words.size() == 2 && TryStrToFloat(words[1], speed) && speed >= 0.0 &&
        speed <= 100.0) {
        logger.SetSpeed(speed);
        reply = "speed " + MyFloatToStrF(speed, 2) + " cm/s";
        return TConsoleResult::crDone;
    }
    double t50 = 0.0;
    if (command == "t50" && words.size() == 2 && TryStrToFloat(words[1], t50) && t50 > 0.0 &&
        t50 <= 1.0e6) {
        logger.SetT50(t50);
        reply = "t50 " + MyFloatToStrF(t50, 1) + " s";
        return TConsoleResult::crDone;
    }
    // The reply echoes the whole line, then the help text.
    reply = "not understood: " + std::string(line) + "\n" + ConsoleHelp();
    return TConsoleResult::crError;
}

std::string ProgramUsage() {
    return "usage: terravox-logger-sim --link PATH [--resolution 3|1000] [--speed CMS]\n"
           "                           [--replay FILE] [--wide]";
}

std::optional<TProgramOptions> ParseProgramArguments(const std::vector<std::string>& args,
                                                     std::string& error) {
    TProgramOptions options;
    // Returns true only for --wide, which sets WideLines.
    const auto flag = [&options](const std::string& name) {
        if (name != "--wide")
            return false;
        options.Logger.WideLines = true;
        return true;
    };
    const auto option = [&options](const std::string& name, const std::string& value,
                                   std::string& wrong) {
        if (name == "--resolution") {
            int resolution = 0;
            // Only the two resolutions named in the usage are accepted.
            if (!TryStrToInt(value, resolution) ||
                (resolution != kStandardResolution && resolution != kHighResolution)) {
                wrong = "--resolution must be 3 or 1000";
                return false;
            }
            options.Logger.Resolution = resolution;
            return true;
        }
        if (name == "--speed") {
            double speed = 0.0;
            if (!TryStrToFloat(value, speed) || speed < 0.0 || speed > 100.0) {
                wrong = "--speed must be 0 to 100 cm/s";
                return false;
            }
            options.Logger.SpeedCmPerS = speed;
            return true;
        }
        // Unmatched names return false without setting wrong.
        return false;
    };
    if (!WalkProgramArguments(args, options, flag, option, error))
        return std::nullopt;
    return options;
}

} // namespace terravox::loggersim
