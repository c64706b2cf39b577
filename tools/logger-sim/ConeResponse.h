#pragma once

#include "SoilProfile.h"
#include "StrokePattern.h"
#include "model/CptTypes.h"

#include <array>
#include <optional>
#include <vector>

namespace terravox {
class TCpt;
class TSignal;
} // namespace terravox

namespace terravox::loggersim {

// What the logger's channels read for the soil a cone meets: the inverse of
// the cone's calibrations, so the program, converting with the same cone,
// shows the soil's own values.
class TConeResponse {
public:
    // Nominal sensitivities on channels 1 to 5 (tip, sleeve, pore pressure,
    // inclination X and Y), for a rig whose cone the simulator is not told.
    TConeResponse();
    // The channels of `cone`'s tip, sleeve, pore-pressure and inclination
    // signals on logger channels 1 to 8 answer through their calibrations;
    // a signal whose calibration cannot be inverted keeps the nominal
    // sensitivity of its channel. `cone` is only read here.
    static TConeResponse ForCone(const TCpt& cone);

    // The channels in millivolts: the unloaded offsets plus the soil's load.
    TChannelMillivolts Millivolts(const TSoilValues& soil) const;

    TConeType ConeType() const { return FConeType; }
    // The load cell of an automated cone on channel 1, in millivolts, for
    // what it carries at `depthCm`: the cone through qc_a's calibration, the
    // total force and the cone with its sleeve through Qt_a's (one load cell).
    double LoadCellMillivolts(TStrokeLoad load, const TSoilValues& soil, double depthCm) const;

private:
    enum class TQuantity { Qc, Fs, U, InclinationX, InclinationY, InclinationResultant };
    struct TChannel {
        int Index = 0; // 0 for logger channel 1
        TQuantity Quantity = TQuantity::Qc;
        // Engineering value to millivolts, as points with rising values; a
        // single slope when empty.
        std::vector<std::array<double, 2>> Table;
        double MvPerUnit = 0.0;
        // The program subtracts the zero reading before converting.
        bool ZeroCorrected = true;
    };
    // The signal's calibration inverted around zero load; nothing when it
    // cannot be (no rise at zero).
    static std::optional<TChannel> Invert(const TSignal& signal, int index, TQuantity quantity);
    static double Quantity(TQuantity quantity, const TSoilValues& soil);
    static double Lookup(const TChannel& channel, double value);

    std::vector<TChannel> FChannels;
    TConeType FConeType = TConeType::ctSubtraction;
    // Channel 1 of an automated cone, in MPa and in kN.
    std::optional<TChannel> FConeLoad;
    std::optional<TChannel> FForceLoad;
};

} // namespace terravox::loggersim
