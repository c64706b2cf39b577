#pragma once

#include "SoilProfile.h"

#include <cstdint>
#include <optional>

namespace terravox::loggersim {

// The default time for half the excess pore pressure to die away.
inline constexpr double kDefaultT50Seconds = 30.0;
// qc relaxes towards this part of its value at the stop.
inline constexpr double kHeldQcRelaxation = 0.04;

// What a cone held in the ground after a push reads `seconds` after the stop:
// the excess pore pressure over the hydrostatic one dies away, half of it at
// `t50`, and qc relaxes by a few per cent; the rest stays as at the stop.
TSoilValues HeldSoilValues(const TSoilValues& atStop, double hydrostaticMPa, double seconds,
                           double t50);

// The hold of the simulated rig: from the stop of a push until the next push
// or pull.
class TRigHold {
public:
    void SetT50(double seconds) { FT50 = seconds > 0.0 ? seconds : kDefaultT50Seconds; }
    double T50() const { return FT50; }
    void Begin(const TSoilValues& atStop, double hydrostaticMPa, std::int64_t nowMs);
    void End() { FStart.reset(); }
    bool Active() const { return FStart.has_value(); }
    // The values now; those of the stop itself when not holding.
    TSoilValues At(std::int64_t nowMs) const;

private:
    std::optional<TSoilValues> FStart;
    double FHydrostaticMPa = 0.0;
    std::int64_t FStartMs = 0;
    double FT50 = kDefaultT50Seconds;
};

} // namespace terravox::loggersim
