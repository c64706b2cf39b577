#include "SoilProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace terravox::loggersim {

namespace {

constexpr double kQcMvPerMPa = 100.0;
constexpr double kFsMvPerMPa = 5000.0;
constexpr double kU2MvPerMPa = 2000.0;
constexpr double kInclinationMvPerDegree = 100.0;
constexpr double kGroundWaterCm = 100.0;
constexpr double kWaterMPaPerCm = 0.0000981;

struct TLayer {
    double TopCm;
    double QcMPa;
    double QcPerMetre; // gain with depth inside the layer
    double FrictionRatio;
    double ExcessPorePressure; // factor on hydrostatic; clays build pressure
};

// Sand crust, clay, peat, medium sand, dense sand.
constexpr std::array<TLayer, 5> kLayers{{
    {0.0, 3.0, 0.0, 0.010, 0.0},
    {150.0, 0.8, 0.1, 0.040, 1.5},
    {400.0, 0.3, 0.0, 0.080, 0.8},
    {700.0, 8.0, 1.5, 0.008, 0.0},
    {1200.0, 18.0, 0.5, 0.006, 0.0},
}};

const TLayer& LayerAt(double depthCm) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (depthCm >= kLayers[i].TopCm)
            index = i;
    return kLayers[index];
}

double Ripple(double depthCm) {
    return 1.0 + 0.08 * std::sin(depthCm / 7.0);
}

} // namespace

TChannelMillivolts TSoilProfile::Unloaded() {
    TChannelMillivolts values{};
    // Channel 7 carries the cone's supply monitor at 50 mV: like a real
    // high-resolution logger, ours then shows a count above 45 000 in its
    // first fields, which is how the program tells the two loggers apart.
    constexpr std::array<double, 8> kOffsets{12.5, -4.25, 8.0, 1.5, -2.0, 0.75, 50.0, 0.25};
    std::copy(kOffsets.begin(), kOffsets.end(), values.begin());
    return values;
}

double TSoilProfile::TipResistanceMPa(double depthCm) {
    const double depth = std::max(depthCm, 0.0);
    const TLayer& layer = LayerAt(depth);
    return (layer.QcMPa + layer.QcPerMetre * (depth - layer.TopCm) / 100.0) * Ripple(depth);
}

double TSoilProfile::SleeveFrictionMPa(double depthCm) {
    const double depth = std::max(depthCm, 0.0);
    return TipResistanceMPa(depth) * LayerAt(depth).FrictionRatio;
}

double TSoilProfile::PorePressureMPa(double depthCm) {
    const double depth = std::max(depthCm, 0.0);
    if (depth <= kGroundWaterCm)
        return 0.0;
    const double hydrostatic = (depth - kGroundWaterCm) * kWaterMPaPerCm;
    return hydrostatic * (1.0 + LayerAt(depth).ExcessPorePressure);
}

TChannelMillivolts TSoilProfile::Loaded(double depthCm) {
    TChannelMillivolts values = Unloaded();
    const double depth = std::max(depthCm, 0.0);
    values[0] += TipResistanceMPa(depth) * kQcMvPerMPa;
    values[1] += SleeveFrictionMPa(depth) * kFsMvPerMPa;
    values[2] += PorePressureMPa(depth) * kU2MvPerMPa;
    // The rods drift slowly off vertical, more in x than in y.
    values[3] += 0.15 * depth / 100.0 * kInclinationMvPerDegree;
    values[4] += -0.05 * depth / 100.0 * kInclinationMvPerDegree;
    return values;
}

} // namespace terravox::loggersim
