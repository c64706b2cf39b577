/*
 * Models a cone held still after a push: from the time since the stop, the pore pressure decays
 * hyperbolically towards the hydrostatic value and qc relaxes slightly.
 */
#include "RigHold.h"

#include <algorithm>

namespace terravox::loggersim {

TSoilValues HeldSoilValues(const TSoilValues& atStop, double hydrostaticMPa, double seconds,
                           double t50) {
    const double t = std::max(seconds, 0.0);
    // Hyperbolic decay: exactly half at t50, and never below the water.
    const double remaining = t50 > 0.0 ? t50 / (t50 + t) : 0.0;
    TSoilValues held = atStop;
    held.U2MPa = hydrostaticMPa + (atStop.U2MPa - hydrostaticMPa) * remaining;
    held.QcMPa = atStop.QcMPa * (1.0 - kHeldQcRelaxation * (1.0 - remaining));
    return held;
}

void TRigHold::Begin(const TSoilValues& atStop, double hydrostaticMPa, std::int64_t nowMs) {
    FStart = atStop;
    FHydrostaticMPa = hydrostaticMPa;
    FStartMs = nowMs;
}

TSoilValues TRigHold::At(std::int64_t nowMs) const {
    // Before Begin, or after End, this returns a default-constructed TSoilValues.
    if (!FStart)
        return {};
    return HeldSoilValues(*FStart, FHydrostaticMPa, static_cast<double>(nowMs - FStartMs) / 1000.0,
                          FT50);
}

} // namespace terravox::loggersim
