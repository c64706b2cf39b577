/*
 * Computes the millivolts a simulated logger must output so that a cone's own calibrations convert
 * them back to the soil's values. ForCone maps each tip, sleeve, pore-pressure or inclination
 * signal to its logger channel. Invert samples that signal's calibration over ±10 V in 5 mV steps
 * and keeps the monotonic stretch around zero as a table from engineering value to millivolts.
 * Millivolts and LoadCellMillivolts look soil values up in these tables by clamped linear
 * interpolation, adding the unloaded offset where the program subtracts a zero. Wherever no
 * invertible signal replaces them, the default constructor's nominal channels stay.
 */
#include "ConeResponse.h"

#include "model/CPTCalculations.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace terravox::loggersim {

namespace {

using I = TSignalIdent;

// A logger channel spans about ten volts either way.
constexpr double kRangeMv = 10000.0;
// 20000 mV in 5 mV steps gives 4000 steps, i.e. 4001 points, with the middle point at 0 mV.
constexpr double kStepMv = 5.0;

} // namespace

TConeResponse::TConeResponse() {
    // Nominal channels have no table, so Lookup applies MvPerUnit as a plain slope: 2 MPa on the
    // tip gives 200 mV.
    const auto nominal = [this](int index, TQuantity quantity, double mvPerUnit) {
        TChannel channel;
        channel.Index = index;
        channel.Quantity = quantity;
        channel.MvPerUnit = mvPerUnit;
        FChannels.push_back(std::move(channel));
    };
    nominal(0, TQuantity::Qc, 100.0);
    nominal(1, TQuantity::Fs, 5000.0);
    nominal(2, TQuantity::U, 2000.0);
    nominal(3, TQuantity::InclinationX, 100.0);
    nominal(4, TQuantity::InclinationY, 100.0);
}

TConeResponse TConeResponse::ForCone(const TCpt& cone) {
    const auto quantityOf = [](I ident) -> std::optional<TQuantity> {
        switch (ident) {
        case I::qc:
        case I::qc_a:
            return TQuantity::Qc;
        case I::fs:
        case I::fs_a:
        case I::fs_SubCone:
            return TQuantity::Fs;
        case I::u1:
        case I::u2:
        case I::u3:
            return TQuantity::U;
        case I::i_x:
            return TQuantity::InclinationX;
        case I::i_y:
            return TQuantity::InclinationY;
        case I::i_res:
            return TQuantity::InclinationResultant;
        default:
            return std::nullopt;
        }
    };

    TConeResponse response;
    response.FConeType = cone.ConeInformation().ConeType;
    for (const auto& signal : cone.SignalList()) {
        // Positions 1 to 8 are logger channels, stored as Index 0 to 7.
        const int position = ChannelIDToDataStringPos(signal->SignalSource);
        // On channel 1, the qc_a and Qt_a calibrations also become the automated cone's load-cell
        // tables, kept outside FChannels; qc_a also passes through the general path below.
        if (position == 1 && signal->SignalIdent == I::qc_a)
            response.FConeLoad = Invert(*signal, 0, TQuantity::Qc);
        if (position == 1 && signal->SignalIdent == I::Qt_a)
            response.FForceLoad = Invert(*signal, 0, TQuantity::Qc);
        const std::optional<TQuantity> quantity = quantityOf(signal->SignalIdent);
        if (position < 1 || position > 8 || !quantity)
            continue;
        std::optional<TChannel> channel = Invert(*signal, position - 1, *quantity);
        if (!channel)
            continue;
        // A later signal on the same channel replaces an earlier or nominal entry, so each Index
        // appears at most once.
        std::erase_if(response.FChannels,
                      [&](const TChannel& other) { return other.Index == channel->Index; });
        response.FChannels.push_back(std::move(*channel));
    }
    return response;
}

std::optional<TConeResponse::TChannel> TConeResponse::Invert(const TSignal& signal, int index,
                                                             TQuantity quantity) {
    // The calibration forward over the channel's span, in millivolts
    // above the zero the program subtracts.
    const double countsPerMv = signal.Context().CountsTo_mV;
    const auto steps = static_cast<std::size_t>(2.0 * kRangeMv / kStepMv);
    std::vector<std::array<double, 2>> points;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double mv = -kRangeMv + static_cast<double>(i) * kStepMv;
        // Millivolts are turned into raw counts, as the logger would deliver them, before the
        // calibration converts them.
        double value1 = mv * countsPerMv;
        double value2 = 0.0;
        double value = 0.0;
        try {
            value = signal.CalcEngValue(value1, value2, 0.0, 0.0, false, false);
        } catch (const TArithmeticError&) {
            value = std::nan("");
        }
        points.push_back({value, mv});
    }
    // The part around zero load where more millivolts always mean more
    // (or always less) load: tables and angle functions level off.
    const std::size_t centre = steps / 2;
    // The step from 0 mV to +5 mV decides the direction; a flat or non-finite step means the
    // calibration cannot be inverted.
    const double rise = points[centre + 1][0] - points[centre][0];
    if (!std::isfinite(rise) || rise == 0.0)
        return std::nullopt;
    const auto rising = [&](std::size_t a, std::size_t b) {
        const double step = (points[b][0] - points[a][0]) * (rise > 0.0 ? 1.0 : -1.0);
        return std::isfinite(step) && step > 0.0;
    };
    // Walks outward from the centre while each step keeps the sign of rise; the table is then
    // points low to high inclusive. For example, if values stop rising between indices 2500 and
    // 2501, high ends at 2500.
    std::size_t low = centre;
    while (low > 0 && rising(low - 1, low))
        --low;
    std::size_t high = centre + 1;
    while (high < steps && rising(high, high + 1))
        ++high;
    TChannel channel;
    channel.Index = index;
    channel.Quantity = quantity;
    // Copies whether the program subtracts a zero reading before converting, which decides in
    // Millivolts whether the unloaded offset is added.
    channel.ZeroCorrected = signal.ZeroCorValue1;
    channel.Table.assign(points.begin() + static_cast<std::ptrdiff_t>(low),
                         points.begin() + static_cast<std::ptrdiff_t>(high) + 1);
    // A falling calibration is reversed so the values rise, as Lookup's binary search requires.
    if (rise < 0.0)
        std::reverse(channel.Table.begin(), channel.Table.end());
    return channel;
}

double TConeResponse::Quantity(TQuantity quantity, const TSoilValues& soil) {
    switch (quantity) {
    case TQuantity::Qc:
        return soil.QcMPa;
    case TQuantity::Fs:
        return soil.FsMPa;
    case TQuantity::U:
        return soil.U2MPa;
    case TQuantity::InclinationX:
        return soil.InclinationXDeg;
    case TQuantity::InclinationY:
        return soil.InclinationYDeg;
    case TQuantity::InclinationResultant:
        break;
    }
    // The resultant is the length of the X and Y vector: 3° and 4° give 5°.
    return std::hypot(soil.InclinationXDeg, soil.InclinationYDeg);
}

// Values outside the table return the end millivolts; inside, lower_bound finds the first point
// not below the value, which has a predecessor after the clamps. For example, points (1, 10) and
// (3, 30) with value 2 give t = 0.5 and 20 mV.
double TConeResponse::Lookup(const TChannel& channel, double value) {
    if (channel.Table.empty())
        return value * channel.MvPerUnit;
    const auto& table = channel.Table;
    if (value <= table.front()[0])
        return table.front()[1];
    if (value >= table.back()[0])
        return table.back()[1];
    const auto above =
        std::lower_bound(table.begin(), table.end(), value,
                         [](const std::array<double, 2>& point, double v) { return point[0] < v; });
    const auto& high = *above;
    const auto& low = *(above - 1);
    const double t = (value - low[0]) / (high[0] - low[0]);
    return low[1] + t * (high[1] - low[1]);
}

double TConeResponse::LoadCellMillivolts(TStrokeLoad load, const TSoilValues& soil,
                                         double depthCm) const {
    // The reading of channel 1 with no load, used as the offset for zero-corrected tables and as
    // the result for no load.
    const double unloaded = TSoilProfile::Unloaded()[0];
    // A 10 cm2 tip: 1 MPa is 1 kN. The sleeve has 150 cm2; the rods rub
    // along their perimeter of about 11 cm over the depth pushed.
    constexpr double kTipKnPerMPa = 1.0;
    constexpr double kSleeveKnPerMPa = 15.0;
    constexpr double kRodKnPerMPaCm = 1.1;
    TChannel nominal;
    nominal.MvPerUnit = 100.0;
    // Without a qc_a or Qt_a calibration, the nominal 100 mV per unit applies, and it is
    // zero-corrected by default.
    const auto through = [&](const std::optional<TChannel>& channel, double value) {
        const TChannel& used = channel ? *channel : nominal;
        const double mv = Lookup(used, value);
        return used.ZeroCorrected ? unloaded + mv : mv;
    };
    switch (load) {
    case TStrokeLoad::slCone:
        return through(FConeLoad, soil.QcMPa);
    case TStrokeLoad::slSleeve:
        // The tip plus sleeve force: qc 5 MPa and fs 0.1 MPa give 5 + 1.5 = 6.5 kN.
        return through(FForceLoad, soil.QcMPa * kTipKnPerMPa + soil.FsMPa * kSleeveKnPerMPa);
    case TStrokeLoad::slTotal:
        // The tip force plus rod friction growing with the depth pushed, with negative depths
        // counted as 0: qc 5, fs 0.1 and 100 cm give 5 + 11 = 16 kN.
        return through(FForceLoad, soil.QcMPa * kTipKnPerMPa +
                                       soil.FsMPa * kRodKnPerMPaCm * std::max(depthCm, 0.0));
    case TStrokeLoad::slNone:
        break;
    }
    return unloaded;
}

TChannelMillivolts TConeResponse::Millivolts(const TSoilValues& soil) const {
    // Channels not in FChannels keep their unloaded offsets.
    TChannelMillivolts values = TSoilProfile::Unloaded();
    for (const TChannel& channel : FChannels) {
        const double load = Lookup(channel, Quantity(channel.Quantity, soil));
        auto& value = values[static_cast<std::size_t>(channel.Index)];
        // Without the zero subtracted the calibration reads the whole signal.
        value = channel.ZeroCorrected ? value + load : load;
    }
    return values;
}

} // namespace terravox::loggersim
