/*
 * Parses the record command's arguments into TRecordOptions and provides the day-first date
 * parsing used for --start-time. Each option except --fast takes the next argument as its value
 * and checks it at once, so the first bad option ends parsing with a message in error and no
 * options. The checks that combine several options run only after every argument is read, so the
 * order on the command line does not matter to them. RecordUsage is the help text for the same
 * options.
 */
#include "RecordOptions.h"

#include "base/NumberText.h"

#include <cmath>

namespace terravox::cli {

namespace {

// Digits at `at` of `text`, `count` of them.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // Fails on a string that is too short or on any non-digit. For example "2a" fails at its
    // second character and "07" gives 7; on failure, value may hold a partial number.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

// Accepts exactly ten characters: dashes at index 2 and 5, the day from 0–1, the month from 3–4
// and the year from 6–9. TryEncodeDate then rejects day and month numbers that make no date.
bool TryParseDateDMY(std::string_view text, TDateTime& result) {
    int day = 0, month = 0, year = 0;
    return text.size() == 10 && text[2] == '-' && text[5] == '-' && Digits(text, 0, 2, day) &&
           Digits(text, 3, 2, month) && Digits(text, 6, 4, year) &&
           TryEncodeDate(year, month, day, result);
}

bool TryParseDateTimeDMY(std::string_view text, TDateTime& result) {
    TDateTime date = 0.0, time = 0.0;
    int hour = 0, minute = 0, second = 0;
    // Needs exactly 19 characters: the date, a space at index 10 and hh:nn:ss with colons at 13
    // and 16. Any other length, including fractional seconds, fails.
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !TryParseDateDMY(text.substr(0, 10), date) || !Digits(text, 11, 2, hour) ||
        !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
        !TryEncodeTime(hour, minute, second, 0, time))
        return false;
    result = CombineDateTime(date, time);
    return true;
}

std::string RecordUsage() {
    return "  record [--settings FILE] [--port DEVICE|sim] [--sim-profile FILE] [--fast]\n"
           "         [--until-length M] [--info KEY=VALUE]... [--zero-policy ignore|abort]\n"
           "      Records a whole sounding as the program does, answering for the operator,\n"
           "      until the penetration length reaches M metres, the simulated profile\n"
           "      ends or SIGINT/SIGTERM arrives; prints the files written. --fast (with\n"
           "      --port sim) runs the simulated logger as fast as the machine allows.\n"
           "      Exits 4 when the information page refuses \"Next\", 5 when the zero\n"
           "      reading is aborted, 6 when no logger answers, 7 when the zero page\n"
           "      shows no live value for 30 s. A saving step that keeps failing is\n"
           "      skipped after 3 retries (exit 1).\n"
           "         [--gps DEVICE|sim [--gps-replay FILE] [--gps-wait S]]\n"
           "         [--smp DEVICE|sim [--smp-replay FILE]]\n"
           "      With GPS (\"UseGPS\" in the settings) \"Next\" is pressed once the replay\n"
           "      is sent or after S seconds (5); without a fix: \"No GPS fix.\", exit 8.\n"
           "         [--diss-at M]... [--diss-seconds S]\n"
           "      A dissipation test of S seconds (60) where the length first reaches each M\n"
           "      (increasing metres); the simulated rig holds meanwhile. A test that cannot\n"
           "      run: the sounding is finished and saved, exit 7.\n"
           "         [--start-time \"dd-mm-yyyy hh:nn:ss\"]\n"
           "      With --fast: the clock starts there instead of at this machine's time.\n";
}

std::optional<TRecordOptions> ParseRecordOptions(const std::vector<std::string>& args,
                                                 std::string& error) {
    TRecordOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // --fast is the only flag that takes no value.
        if (arg == "--fast") {
            options.Fast = true;
            continue;
        }
        // Only these options take a value. Anything else, including a bare word, is rejected
        // before a value is consumed.
        if (arg != "--settings" && arg != "--port" && arg != "--sim-profile" &&
            arg != "--until-length" && arg != "--info" && arg != "--zero-policy" &&
            arg != "--gps" && arg != "--gps-replay" && arg != "--gps-wait" && arg != "--smp" &&
            arg != "--smp-replay" && arg != "--diss-at" && arg != "--diss-seconds" &&
            arg != "--start-time") {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
        // The value is the next argument whatever it looks like, so "--port --fast" makes "--fast"
        // the port name, which then fails the path check.
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--settings") {
            options.SettingsFile = value;
        } else if (arg == "--gps" || arg == "--smp") {
            // Like --port, a GPS or module device must be sim or an absolute path.
            if (value != SimulatedPortName && (value.empty() || value.front() != '/')) {
                error = arg + " needs \"sim\" or an absolute device path, not \"" + value + "\"";
                return std::nullopt;
            }
            (arg == "--gps" ? options.Gps : options.Smp) = value;
        } else if (arg == "--gps-replay" || arg == "--smp-replay") {
            (arg == "--gps-replay" ? options.GpsReplay : options.SmpReplay) = value;
        } else if (arg == "--gps-wait") {
            // 0 is accepted; negative, infinite and NaN values are rejected.
            if (!TryStrToFloat(value, options.GpsWaitS) || !std::isfinite(options.GpsWaitS) ||
                options.GpsWaitS < 0.0) {
                error = "--gps-wait needs a number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (arg == "--port") {
            // A relative name would be looked up wherever the program runs.
            if (value != SimulatedPortName && (value.empty() || value.front() != '/')) {
                error = "--port needs \"sim\" or an absolute device path, not \"" + value + "\"";
                return std::nullopt;
            }
            options.Port = value;
        } else if (arg == "--sim-profile") {
            options.SimProfile = value;
        } else if (arg == "--until-length") {
            double metres = 0.0;
            if (!TryStrToFloat(value, metres) || !std::isfinite(metres) || metres <= 0.0) {
                error = "--until-length needs a positive number of metres, not \"" + value + "\"";
                return std::nullopt;
            }
            options.UntilLengthM = metres;
        } else if (arg == "--diss-at" || arg == "--diss-seconds") {
            double number = 0.0;
            const bool at = arg == "--diss-at";
            // --diss-at values must rise strictly: 2 then 5 is accepted, while 5 then 5 or 5 then
            // 3 is not. A repeated --diss-seconds keeps the last value.
            if (!TryStrToFloat(value, number) || !std::isfinite(number) || number <= 0.0 ||
                (at && !options.DissAtM.empty() && number <= options.DissAtM.back())) {
                error = arg +
                        (at ? " needs increasing positive metres" : " needs positive seconds") +
                        ", not \"" + value + "\"";
                return std::nullopt;
            }
            if (at)
                options.DissAtM.push_back(number);
            else
                options.DissSeconds = number;
        } else if (arg == "--start-time") {
            TDateTime start = 0.0;
            if (!TryParseDateTimeDMY(value, start)) {
                error = "--start-time needs \"dd-mm-yyyy hh:nn:ss\", not \"" + value + "\"";
                return std::nullopt;
            }
            options.StartTime = start;
        } else if (arg == "--info") {
            const auto equals = value.find('=');
            // The split is at the first '=', so a=b=c gives key a and value b=c. An empty value is
            // allowed, an empty key is not, and repeated keys are all kept in order.
            if (equals == std::string::npos || equals == 0) {
                error = "--info needs KEY=VALUE, not \"" + value + "\"";
                return std::nullopt;
            }
            options.Info.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (value == "ignore" || value == "abort") {
            options.ZeroPolicy = value == "abort" ? TZeroPolicy::zpAbort : TZeroPolicy::zpIgnore;
        } else {
            error = "--zero-policy needs ignore or abort, not \"" + value + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop, so "--fast --port sim" and "--port sim --fast" are treated alike.
    const bool sim = options.Port == SimulatedPortName;
    if (!options.SimProfile.empty() && !sim) {
        error = "--sim-profile needs --port sim";
        return std::nullopt;
    }
    if (options.Fast && !sim) {
        // A real logger keeps its own time; only the simulated one can run fast.
        error = "--fast needs --port sim";
        return std::nullopt;
    }
    if (options.StartTime && !options.Fast) {
        // Only the manual clock can be set; a real one runs on this machine's time.
        error = "--start-time needs --fast";
        return std::nullopt;
    }
    // Replay files feed only the simulators, so a replay given with a device or with no --gps or
    // --smp at all is rejected.
    if ((!options.GpsReplay.empty() && options.Gps != SimulatedPortName) ||
        (!options.SmpReplay.empty() && options.Smp != SimulatedPortName)) {
        error = "a replay needs the simulator (--gps sim, --smp sim)";
        return std::nullopt;
    }
    return options;
}

} // namespace terravox::cli
