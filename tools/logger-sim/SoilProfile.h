#pragma once

#include <array>

namespace terravox::loggersim {

// Largest channel count of a logger line (the wide layout).
inline constexpr int kMaxChannels = 25;

using TChannelMillivolts = std::array<double, kMaxChannels>;

// What the cone of the simulated rig reads, in millivolts per logger channel.
// Channel 1 is the tip (qc), 2 the sleeve (fs), 3 the pore pressure (u2),
// 4 and 5 the inclination; the others carry only their offsets. The sensor
// sensitivities are nominal: the program converts with the calibration of
// whatever cone it has loaded, so only plausible shapes matter here.
class TSoilProfile {
public:
    // Offsets of an unloaded cone: small, different per channel, so a zero
    // reading has something to subtract.
    static TChannelMillivolts Unloaded();
    // Loaded cone at a penetration depth in centimetres: layered soil with a
    // small deterministic ripple so charts are not flat lines.
    static TChannelMillivolts Loaded(double depthCm);

    // Engineering values of the synthetic soil, exposed for tests.
    static double TipResistanceMPa(double depthCm);
    static double SleeveFrictionMPa(double depthCm);
    static double PorePressureMPa(double depthCm);
};

} // namespace terravox::loggersim
