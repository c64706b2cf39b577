#include "SoilProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

namespace terravox::loggersim {

namespace {

constexpr double kWaterMPaPerCm = 0.0000981;
// The cone takes this long to feel the next layer fully.
constexpr double kTransitionCm = 10.0;
constexpr double kRipple = 0.05;

constexpr TSoilKindRange kSand{10.0, 30.0, 0.005, 0.012, 0.0, 0.0};
constexpr TSoilKindRange kClay{0.5, 2.0, 0.025, 0.05, 0.25, 0.45};
constexpr TSoilKindRange kPeat{0.2, 0.6, 0.05, 0.08, 0.05, 0.15};

// The engine's numbers are fixed by the standard; the library's
// distributions are not, so the same seed must not go through them.
class TDraw {
public:
    explicit TDraw(std::uint32_t seed) : FEngine(seed) {}
    double Between(double low, double high) {
        return low + (high - low) * (static_cast<double>(FEngine()) / 4294967296.0);
    }
    bool Chance(double probability) { return Between(0.0, 1.0) < probability; }

private:
    std::mt19937 FEngine;
};

double ThicknessCm(TSoilKind kind, TDraw& draw) {
    switch (kind) {
    case TSoilKind::skSand:
        return draw.Between(100.0, 400.0);
    case TSoilKind::skClay:
        return draw.Between(100.0, 350.0);
    case TSoilKind::skPeat:
        break;
    }
    return draw.Between(50.0, 200.0);
}

// Soft layers alternate with sand, as in a delta: sand is followed by clay or
// peat, a soft layer mostly by sand.
TSoilKind NextKind(TSoilKind previous, TDraw& draw) {
    if (previous == TSoilKind::skSand)
        return draw.Chance(0.35) ? TSoilKind::skPeat : TSoilKind::skClay;
    if (draw.Chance(0.6))
        return TSoilKind::skSand;
    return previous == TSoilKind::skClay ? TSoilKind::skPeat : TSoilKind::skClay;
}

double Clamped(double value, double low, double high) {
    return std::clamp(value, low, high);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

const TSoilKindRange& SoilKindRange(TSoilKind kind) {
    switch (kind) {
    case TSoilKind::skSand:
        return kSand;
    case TSoilKind::skClay:
        return kClay;
    case TSoilKind::skPeat:
        break;
    }
    return kPeat;
}

TSoilProfile::TSoilProfile(std::uint32_t seed) : FSeed(seed) {
    TDraw draw(seed);
    FWaterTableCm = draw.Between(80.0, 200.0);
    for (double& phase : FPhases)
        phase = draw.Between(0.0, 6.283);
    // A sand fill at the surface, then the layers of the delta.
    TSoilKind kind = TSoilKind::skSand;
    double top = 0.0;
    while (top < kDepthCm) {
        const TSoilKindRange& range = SoilKindRange(kind);
        TSoilLayer layer;
        layer.Kind = kind;
        layer.TopCm = top;
        layer.BottomCm = top + ThicknessCm(kind, draw);
        // Stiffer with depth, within what the kind allows.
        const double span = range.QcMaxMPa - range.QcMinMPa;
        layer.QcTopMPa = draw.Between(range.QcMinMPa, range.QcMinMPa + 0.5 * span);
        layer.QcBottomMPa = draw.Between(layer.QcTopMPa, range.QcMaxMPa - 0.1 * span);
        layer.FrictionRatio = draw.Between(range.RfMin, range.RfMax);
        layer.ExcessFactor = draw.Between(range.ExcessMin, range.ExcessMax);
        FLayers.push_back(layer);
        top = layer.BottomCm;
        kind = NextKind(kind, draw);
    }
}

const TSoilLayer& TSoilProfile::LayerAt(double depthCm) const {
    const auto below =
        std::upper_bound(FLayers.begin(), FLayers.end(), depthCm,
                         [](double depth, const TSoilLayer& layer) { return depth < layer.TopCm; });
    return below == FLayers.begin() ? FLayers.front() : *(below - 1);
}

// A number in [-1, 1] for a centimetre of a channel, the same for a seed.
double TSoilProfile::Jitter(std::int64_t centimetre, int channel) const {
    std::uint64_t x = (static_cast<std::uint64_t>(centimetre) << 8) ^
                      static_cast<std::uint64_t>(channel) ^
                      (static_cast<std::uint64_t>(FSeed) << 40);
    // splitmix64
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

double TSoilProfile::Ripple(double depthCm, int channel) const {
    const auto phase = [this](std::size_t i) { return FPhases[i % FPhases.size()]; };
    const auto c = static_cast<std::size_t>(channel);
    // Slow swells and the grain of the soil from one centimetre to the next.
    const double below = std::floor(depthCm);
    const auto cm = static_cast<std::int64_t>(below);
    const double grain =
        Jitter(cm, channel) + (depthCm - below) * (Jitter(cm + 1, channel) - Jitter(cm, channel));
    return 1.0 + kRipple * (0.4 * std::sin(depthCm / 7.0 + phase(c)) +
                            0.2 * std::sin(depthCm / 2.3 + phase(c + 3)) + 0.4 * grain);
}

double TSoilProfile::HydrostaticMPa(double depthCm) const {
    return std::max(depthCm - FWaterTableCm, 0.0) * kWaterMPaPerCm;
}

TSoilValues TSoilProfile::At(double depthCm) const {
    const double depth = Clamped(depthCm, 0.0, kDepthCm);
    const auto layerValues = [this, depth](const TSoilLayer& layer, double at) {
        const TSoilKindRange& range = SoilKindRange(layer.Kind);
        const double t = (at - layer.TopCm) / (layer.BottomCm - layer.TopCm);
        const double qc = Clamped(Lerp(layer.QcTopMPa, layer.QcBottomMPa, t) * Ripple(depth, 0),
                                  range.QcMinMPa, range.QcMaxMPa);
        const double rf = Clamped(layer.FrictionRatio * Ripple(depth, 1), range.RfMin, range.RfMax);
        // Clay and peat hold the pressure the push builds; only below the
        // water table is there water to hold it.
        const double excess = depth > FWaterTableCm ? layer.ExcessFactor * qc : 0.0;
        return std::array<double, 3>{qc, rf, excess};
    };
    const TSoilLayer& layer = LayerAt(depth);
    std::array<double, 3> values = layerValues(layer, depth);
    // Just below a boundary the cone still feels the layer above.
    if (&layer != &FLayers.front() && depth - layer.TopCm < kTransitionCm) {
        const TSoilLayer& above = *(&layer - 1);
        const std::array<double, 3> before = layerValues(above, above.BottomCm);
        const double t = (depth - layer.TopCm) / kTransitionCm;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = Lerp(before[i], values[i], t);
    }
    TSoilValues result;
    result.QcMPa = values[0];
    result.FsMPa = values[0] * values[1];
    result.U2MPa = HydrostaticMPa(depth) + values[2];
    // The rods lean a little, slowly more with depth.
    const double metres = depth / 100.0;
    result.InclinationXDeg = 0.3 + 0.02 * metres + 0.1 * (Ripple(depth / 10.0, 4) - 1.0) / kRipple;
    result.InclinationYDeg =
        -0.2 - 0.01 * metres + 0.05 * (Ripple(depth / 10.0, 5) - 1.0) / kRipple;
    return result;
}

TChannelMillivolts TSoilProfile::Unloaded() {
    TChannelMillivolts values{};
    // Channel 7 carries the cone's supply monitor at 50 mV: like a real
    // high-resolution logger, ours then shows a count above 45 000 in its
    // first fields, which is how the program tells the two loggers apart.
    constexpr std::array<double, 8> kOffsets{12.5, -4.25, 8.0, 1.5, -2.0, 0.75, 50.0, 0.25};
    std::copy(kOffsets.begin(), kOffsets.end(), values.begin());
    return values;
}

} // namespace terravox::loggersim
