#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace terravox::loggersim {

// Largest channel count of a logger line (the wide layout).
inline constexpr int kMaxChannels = 25;

using TChannelMillivolts = std::array<double, kMaxChannels>;

enum class TSoilKind { skSand, skClay, skPeat };

// What a kind of soil gives a cone: tip resistance and friction ratio
// ranges, and the excess pore pressure it builds as a part of the tip
// resistance (sand drains, clay and peat do not).
struct TSoilKindRange {
    double QcMinMPa;
    double QcMaxMPa;
    double RfMin; // fs / qc
    double RfMax;
    double ExcessMin;
    double ExcessMax;
};
const TSoilKindRange& SoilKindRange(TSoilKind kind);

struct TSoilLayer {
    double TopCm = 0.0;
    double BottomCm = 0.0;
    TSoilKind Kind = TSoilKind::skSand;
    double QcTopMPa = 0.0; // at the top; the resistance grows linearly with depth
    double QcBottomMPa = 0.0;
    double FrictionRatio = 0.0;
    double ExcessFactor = 0.0; // excess pore pressure as a part of qc
};

// What the cone meets at a depth, in engineering units.
struct TSoilValues {
    double QcMPa = 0.0;
    double FsMPa = 0.0;
    double U2MPa = 0.0;
    double InclinationXDeg = 0.0;
    double InclinationYDeg = 0.0;
};

// The soil under the simulated rig: layers of sand, clay and peat down to
// kDepthCm with a water table near the surface, drawn from a seed so every
// run (and every test) meets the same ground, with a small ripple so charts
// are not flat lines.
class TSoilProfile {
public:
    static constexpr std::uint32_t kDefaultSeed = 20261213;
    static constexpr double kDepthCm = 6000.0;

    explicit TSoilProfile(std::uint32_t seed = kDefaultSeed);

    const std::vector<TSoilLayer>& Layers() const { return FLayers; }
    const TSoilLayer& LayerAt(double depthCm) const;
    double WaterTableCm() const { return FWaterTableCm; }

    TSoilValues At(double depthCm) const;
    // Water pressure of the water table alone.
    double HydrostaticMPa(double depthCm) const;

    // Offsets of an unloaded cone: small, different per channel, so a zero
    // reading has something to subtract.
    static TChannelMillivolts Unloaded();

private:
    double Jitter(std::int64_t centimetre, int channel) const;
    double Ripple(double depthCm, int channel) const;

    std::uint32_t FSeed = 0;
    std::vector<TSoilLayer> FLayers;
    double FWaterTableCm = 0.0;
    std::array<double, 6> FPhases{};
};

} // namespace terravox::loggersim
