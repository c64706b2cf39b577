#pragma once

// The application settings the sounding model reads. The settings file reader
// fills it; the defaults are those of a settings file without these keys.

#include <string>

namespace terravox {

struct TAppSettings {
    // Show and store the pore pressure of a cone that measures it.
    bool Use_U_if_pressent = true;
    // A separate total-force sensor, with its calibration file.
    bool UseTotalForce = false;
    std::string TotalForceFileName;
    // The FFD sensor, with its calibration file.
    bool UseFFD = false;
    std::string FFDFileName;
    // Zero correction of sleeve friction and tip resistance; every settings
    // load switches them on.
    bool fs_OffsetEnabled = true;
    bool qc_OffsetEnabled = true;
};

} // namespace terravox
