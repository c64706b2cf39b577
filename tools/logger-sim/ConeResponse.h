#pragma once

#include "SoilProfile.h"

#include <array>
#include <vector>

namespace terravox {
class TCpt;
}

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
    static double Quantity(TQuantity quantity, const TSoilValues& soil);
    static double Lookup(const TChannel& channel, double value);

    std::vector<TChannel> FChannels;
};

} // namespace terravox::loggersim
