#pragma once

// The facts of the two CPT loggers the program talks to, and of the lines and
// sample periods they share. The link, the detection, the procedure, the port
// set-up, the recorder and the simulated logger all read them from here.

#include <array>
#include <string_view>

namespace terravox {

struct TLoggerProfile {
    double CountsTo_mV;             // counts per millivolt
    int BaudRate;                   // the logger only talks at this rate
    long long FullScaleCounts;      // counts at full scale
    std::string_view FullScaleText; // full scale as the zero page shows it
    bool CanSampleFast;             // the 50 ms sample period is possible
};

inline constexpr std::array<TLoggerProfile, 2> LoggerProfiles{{
    {3.0, 9600, 30'000, ": 30.000", false},
    {1000.0, 115200, 10'000'000, ": 10.000.000", true},
}};
inline constexpr const TLoggerProfile& StandardLogger = LoggerProfiles[0];
inline constexpr const TLoggerProfile& HighResolutionLogger = LoggerProfiles[1];

// The logger a stored counts-per-mV constant stands for: only the exact
// high-resolution constant selects that logger; any other value is taken
// for the standard one.
constexpr const TLoggerProfile& LoggerProfileFor(double countsTo_mV) {
    return countsTo_mV == HighResolutionLogger.CountsTo_mV ? HighResolutionLogger : StandardLogger;
}

// The two data-line layouts: "|" separators per line and analogue channels.
struct TLoggerLineLayout {
    int Separators;
    int Channels;
};
inline constexpr std::array<TLoggerLineLayout, 2> LoggerLineLayouts{{{12, 8}, {29, 25}}};
inline constexpr const TLoggerLineLayout& NarrowLoggerLine = LoggerLineLayouts[0];
inline constexpr const TLoggerLineLayout& WideLoggerLine = LoggerLineLayouts[1];

constexpr bool IsLoggerLineSeparatorCount(int separators) {
    for (const TLoggerLineLayout& layout : LoggerLineLayouts)
        if (layout.Separators == separators)
            return true;
    return false;
}

// Sample periods sent with the "T" command, in ms.
inline constexpr int HighSpeedSamplePeriodMs = 50;
inline constexpr int NormalSamplePeriodMs = 100;
inline constexpr int DissipationSamplePeriodMs = 250;

} // namespace terravox
