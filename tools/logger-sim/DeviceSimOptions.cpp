/*
 * Parses the command lines of the GPS and conductivity module simulators into their option
 * structs, and builds their usage text. Both devices go through one template, ParseArguments,
 * which hands the arguments to WalkProgramArguments. That template settles --fault itself by
 * looking the value up in the device's table of fault names, and passes every other name to a
 * device callback. The GPS callback reads a position, a heading, a talker and a baud rate; the
 * module's callback accepts no options of its own. Each usage text lists its fault names from the
 * same table the parser searches, so the text and the accepted names match.
 */
#include "DeviceSimOptions.h"

#include "base/NumberText.h"

#include <array>
#include <cctype>
#include <cmath>

namespace terravox::loggersim {

namespace {

// A fault name and what it sets; "split" is the port's for both devices.
template <typename E> struct TFaultName {
    // Compared exactly with the --fault value; Fault is empty for names the port does not take as
    // a fault, and the parser handles those by name.
    const char* Name;
    std::optional<E> Fault;
};

// Searched in order and joined with '|' for the usage and error text, so it reads
// checksum|garbage|line-ends|no-fix|split|empty-heading. A name added with no Fault also needs
// handling by name in the parser.
constexpr std::array<TFaultName<TGpsFault>, 6> GpsFaultNames{{
    {"checksum", TGpsFault::gfChecksum},
    {"garbage", TGpsFault::gfGarbage},
    {"line-ends", TGpsFault::gfLineEnds},
    {"no-fix", TGpsFault::gfNoFix},
    {"split", std::nullopt},
    {"empty-heading", std::nullopt},
}};

constexpr std::array<TFaultName<TModuleFault>, 5> ModuleFaultNames{{
    {"bad-fields", TModuleFault::mfBadFields},
    {"noise", TModuleFault::mfNoise},
    {"no-separators", TModuleFault::mfNoSeparators},
    {"silence", TModuleFault::mfSilence},
    {"split", std::nullopt},
}};

// Returns a pointer into the static table, so it stays valid for the program's life; nullptr means
// the name is not in the table.
template <typename E, std::size_t N>
const TFaultName<E>* FindFault(const std::array<TFaultName<E>, N>& names, const std::string& name) {
    for (const TFaultName<E>& entry : names)
        if (name == entry.Name)
            return &entry;
    return nullptr;
}

template <typename E, std::size_t N>
std::string FaultList(const std::array<TFaultName<E>, N>& names) {
    std::string text;
    for (const TFaultName<E>& entry : names)
        text += (text.empty() ? "" : "|") + std::string(entry.Name);
    return text;
}

// Parses with '.' as the decimal point and accepts only finite values within plus or minus
// `limit`, inclusive: with a limit of 90, "-90" passes, while "90.5", "nan" and "inf" fail.
bool ReadDegrees(const std::string& text, double limit, double& value) {
    return TryStrToFloat(text, value, '.') && std::isfinite(value) && std::fabs(value) <= limit;
}

// The options both programs take here, and the device's own through `own`,
// which answers false for an unknown name, or for a wrong value with `error`
// set.
template <typename TOptions, typename TFaultsOf, typename E, std::size_t N, typename TOwn>
std::optional<TOptions> ParseArguments(const std::vector<std::string>& args, TFaultsOf faultsOf,
                                       const std::array<TFaultName<E>, N>& faultNames, TOwn own,
                                       std::string& error) {
    TOptions options;
    // Stands in for WalkProgramArguments' `own`: --fault is settled here for both devices, and any
    // other name goes to the device's `own` together with the options it fills.
    const auto option = [&](const std::string& name, const std::string& value, std::string& wrong) {
        if (name != "--fault")
            return own(options, name, value, wrong);
        const TFaultName<E>* fault = FindFault(faultNames, value);
        if (fault == nullptr) {
            wrong = "--fault must be one of " + FaultList(faultNames);
            return false;
        }
        // A fault with a value is appended, so a repeated --fault adds it again. "split" sets the
        // shared flag, and "empty-heading" is accepted and does nothing here.
        if (fault->Fault)
            faultsOf(options).push_back(*fault->Fault);
        else if (value == "split")
            options.Split = true;
        return true;
    };
    // No stand-alone flags are taken, so every name must come with a value.
    if (!WalkProgramArguments(args, options, nullptr, option, error))
        return std::nullopt;
    return options;
}

bool GpsOption(TGpsSimOptions& options, const std::string& name, const std::string& value,
               std::string& error) {
    if (name == "--position") {
        // Splits at the first comma: "52.1,-4.5" gives latitude 52.1 and longitude -4.5, while
        // "52.1" has no comma and "91,0" is past the latitude limit, so both are refused.
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos ||
            !ReadDegrees(value.substr(0, comma), 90.0, options.Gps.Latitude) ||
            !ReadDegrees(value.substr(comma + 1), 180.0, options.Gps.Longitude)) {
            error = "--position must be LAT,LON in degrees (negative south and west)";
            return false;
        }
    } else if (name == "--heading") {
        double heading = 0.0;
        // ReadDegrees lets -360 to 360 through, so refusing negatives here leaves 0 to 360
        // inclusive.
        if (!ReadDegrees(value, 360.0, heading) || heading < 0.0) {
            error = "--heading must be 0 to 360 degrees";
            return false;
        }
        options.Gps.Heading = heading;
    } else if (name == "--talker") {
        // The cast to unsigned char keeps isupper defined for bytes above 127. "GP" passes, while
        // "gp" and "GPS" fail.
        if (value.size() != 2 || !std::isupper(static_cast<unsigned char>(value[0])) ||
            !std::isupper(static_cast<unsigned char>(value[1]))) {
            error = "--talker must be two capital letters";
            return false;
        }
        options.Gps.Talker = value;
    } else if (name == "--baud") {
        int baud = 0;
        // Any positive integer is kept as it stands.
        if (!TryStrToInt(value, baud) || baud <= 0) {
            error = "--baud must be a positive number";
            return false;
        }
        options.Gps.BaudRate = baud;
    } else {
        // An unknown name returns false with `error` untouched, so the walk reports it as an
        // unknown option.
        return false;
    }
    return true;
}

} // namespace

std::optional<TGpsSimOptions> ParseGpsSimArguments(const std::vector<std::string>& args,
                                                   std::string& error) {
    // The heading is cleared only after the parse, so a "--fault empty-heading" pair overrides a
    // --heading given before it or after it.
    auto options = ParseArguments<TGpsSimOptions>(
        args, [](TGpsSimOptions& o) -> std::vector<TGpsFault>& { return o.Gps.Faults; },
        GpsFaultNames, GpsOption, error);
    // An empty heading stays empty whatever --heading says.
    for (std::size_t i = 0; options && i + 1 < args.size(); ++i)
        if (args[i] == "--fault" && args[i + 1] == "empty-heading")
            options->Gps.Heading.reset();
    return options;
}

std::optional<TModuleSimOptions> ParseModuleSimArguments(const std::vector<std::string>& args,
                                                         std::string& error) {
    // The module has no options of its own: its callback refuses every other name, and the walk
    // reports that name as unknown.
    return ParseArguments<TModuleSimOptions>(
        args, [](TModuleSimOptions& o) -> std::vector<TModuleFault>& { return o.Module.Faults; },
        ModuleFaultNames,
        [](TModuleSimOptions&, const std::string&, const std::string&, std::string&) {
            return false;
        },
        error);
}

std::string GpsSimUsage() {
    return "usage: terravox-gps-sim --link PATH [--position LAT,LON] [--heading DEG]\n"
           "       [--talker XX] [--baud N] [--replay FILE] [--fault " +
           FaultList(GpsFaultNames) +
           "]...\n"
           "Sends GGA and HDT sentences once a second on a pseudo-terminal linked at PATH,\n"
           "or the sentences of a capture, a burst per GGA each second. Every second burst\n"
           "gets the faults asked for; the program hears it only at the baud rate given\n"
           "(115200 unless told) and 8N1.";
}

std::string ModuleSimUsage() {
    return "usage: terravox-module-sim --link PATH [--replay FILE] [--fault " +
           FaultList(ModuleFaultNames) +
           "]...\n"
           "Sends one conductivity module message a second on a pseudo-terminal linked at\n"
           "PATH: the built-in values or the messages of FILE, one a line. Every second\n"
           "message gets the faults asked for; silence keeps quiet 10 s in every 15. The\n"
           "program hears it only at 1200 baud 7N1.";
}

} // namespace terravox::loggersim
