#pragma once

// A pore pressure dissipation test: its stored samples, where it was made and
// its number in the sounding. The acquisition that fills it during a test
// drives it through AddPPRec; the sounding-file readers fill it from a file.

#include "base/DateTime.h"
#include "model/CPTclass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

// One sample of a dissipation test.
struct TDispValue {
    // PC clock time of the sample.
    TDateTime Time = 0.0;
    // Pore pressure in MPa (u1, else u2, else u3).
    double Value = 0.0;
    // Cone resistance in MPa.
    double QcValue = 0.0;
    // PC millisecond counter at the sample.
    std::uint32_t TickCount = 0;
    // Temperature in °C.
    double Temperature = 0.0;
};

class TPPDTest final : public TPPDTestBase {
public:
    TPPDTest() = default;

    std::unique_ptr<TPPDTestBase> Clone() const override;

    // The stored samples, in the order stored.
    const std::vector<TDispValue>& PPDVarsList() const { return FPPDVarsList; }
    // Appends a copy of the sample; false when it could not be stored.
    bool AddPPRec(const TDispValue& APPRec);
    // Number of stored samples.
    std::uint32_t SampleCount() const { return static_cast<std::uint32_t>(FPPDVarsList.size()); }

    // Whole seconds from the first sample to the millisecond counter ATick,
    // rounded; the counter may have wrapped once since the start.
    int CalcTimeInSec(std::uint32_t ATick) const;

    // What a logger line did to the test.
    enum class TLineResult {
        // Nothing: no sounding, or no pore pressure could be computed.
        lrIgnored,
        // CurrentPPDRec and PPDTime hold the line; nothing stored.
        lrShown,
        // As lrShown, and a copy is the newest stored sample.
        lrStored
    };
    // Samples the line at the millisecond counter `tick` and clock time
    // `now`, and stores it when the schedule says so. The values are
    // zero-corrected as the stored depth samples are. The caller writes the
    // stored sample to the outputs.
    TLineResult AddDigitiserLine(std::string_view Line, std::uint32_t tick, TDateTime now);
    // The thinning schedule: true when a sample is due at TickValue ms since
    // the start (the schedule then moves on by one period). A test that fell
    // behind catches up on the following lines.
    bool TimeToStoreNewValue(std::uint32_t TickValue);
    // Milliseconds since the start, of the latest line, and the same in whole
    // seconds (rounded).
    std::uint32_t PPDTime = 0;
    std::uint32_t PPDTimeSec = 0;
    // The latest line's values, for display.
    TDispValue CurrentPPDRec;

    // Ends of the three storage periods in seconds, and the storage rates in
    // samples per minute within each.
    int PPD_T1 = 60;
    int PPD_T2 = 3600;
    int PPD_T3 = 1000000;
    float SamplesPerMin1 = 60.0f;
    float SamplesPerMin2 = 60.0f;
    float SamplesPerMin3 = 2.0f;

    // Depth of the test in cm (the acquisition depth when it started).
    float Depth = 0.0f;
    // The sounding it belongs to; not owned.
    TCpt* Sounding = nullptr;
    // Number of the test within the sounding, from 1.
    int Number = 0;
    // Clock time and millisecond counter of the first sample.
    TDateTime StartTime = 0.0;
    std::uint32_t StartTickCount = 0;
    std::string PPDFileName;
    std::string PPDTVXFileName;
    std::string CPTFileName;

private:
    std::vector<TDispValue> FPPDVarsList;
    // When the next sample is due, in ms from the start.
    std::uint32_t FNextStoreTime = 0;
};

// The name a dissipation test's GEF file and raw log are made from: the
// sounding's file name without ".GEF", then ".D0<n>.GEF" for numbers up to 9
// and ".D<n>.GEF" from 10 on ("A_7.GEF", 4 -> "A_7.D04.GEF").
std::string PPDTVXFileNameFor(const std::string& soundingFileName, int number);

} // namespace terravox
