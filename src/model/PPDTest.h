#pragma once

// A pore pressure dissipation test: its stored samples, where it was made and
// its number in the sounding. The acquisition that fills it during a test
// drives it through AddPPRec; the sounding-file readers fill it from a file.

#include "base/DateTime.h"
#include "model/CPTclass.h"

#include <cstdint>
#include <memory>
#include <string>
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
};

// The name a dissipation test's GEF file and raw log are made from: the
// sounding's file name without ".GEF", then ".D0<n>.GEF" for numbers up to 9
// and ".D<n>.GEF" from 10 on ("A_7.GEF", 4 -> "A_7.D04.GEF").
std::string PPDTVXFileNameFor(const std::string& soundingFileName, int number);

} // namespace terravox
