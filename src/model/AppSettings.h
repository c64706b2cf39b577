#pragma once

// The application settings the sounding model reads. The settings file reader
// fills it; the defaults are those of a settings file without these keys.

#include "base/NumberText.h"
#include "model/CptTypes.h"

#include <string>

namespace terravox {

struct TAppSettings {
    // The logger's port number; texts name it "COM" + number.
    int Port = 1;
    // The device behind that number: a path (a pseudo-terminal link, say),
    // "sim" for the simulated logger, or empty for the machine's n-th serial
    // device.
    std::string LoggerDevice;
    // 50 ms sample period instead of 100 ms (only with the 115200-baud logger).
    bool HighSpeedSampling = false;
    // The rig counts its depth pulses downward: negate the pulse field.
    bool InvertDepthPuls = false;
    // Show and store the pore pressure of a cone that measures it.
    bool Use_U_if_pressent = true;
    // A separate total-force sensor, with its calibration file.
    bool UseTotalForce = false;
    std::string TotalForceFileName;
    // The FFD sensor, with its calibration file.
    bool UseFFD = false;
    std::string FFDFileName;
    // Zero correction of sleeve friction, tip resistance, pore pressure and
    // total force; every settings load switches them on.
    bool fs_OffsetEnabled = true;
    bool qc_OffsetEnabled = true;
    bool u_OffsetEnabled = true;
    bool Qt_OffsetEnabled = true;
    // Depth pulses per centimetre, the effective value of the two settings
    // keys (PulsPerCmFromSettings).
    double puls_per_cm = 10.0;
    // Where the penetration length of a sounding starts.
    TDepthStart DepthStart = TDepthStart::dsGroundLevel;
    // How the test in progress turns logger lines into samples.
    TMeasuringMethod MeasuringMethod = TMeasuringMethod::mmElectricCone;
    // The cone carries the conductivity module; set by the cone's calibration file.
    bool UseSMP = false;
    // Depth shift of the extra module's signals in cm; set by the module file.
    int SpecialeModuleShiftValue = 38;
    // The pass phrase calibration certificates are checked with: fill it with
    // GetCertificatePassPhrase (calibration/Certificate.h) at start. Never log,
    // show or store it.
    std::string CertificatePassPhrase;
};

// The pulses per centimetre from the whole-number and fractional settings
// keys: the fractional one wins when it is set, 10 when neither is.
inline double PulsPerCmFromSettings(int puls_per_cm, double puls_per_cm_Float) {
    if (puls_per_cm_Float != 0.0)
        return puls_per_cm_Float;
    if (puls_per_cm != 0)
        return puls_per_cm;
    return 10.0;
}

// The keys written for a pulses-per-centimetre value: a whole number goes to
// the whole-number key, anything else to the fractional key, the other 0.
inline void PulsPerCmToSettings(double value, int& puls_per_cm, double& puls_per_cm_Float) {
    const double rounded = RoundHalfEven(value);
    if (rounded == value && rounded >= -2147483648.0 && rounded <= 2147483647.0) {
        puls_per_cm = static_cast<int>(rounded);
        puls_per_cm_Float = 0.0;
    } else {
        puls_per_cm = 0;
        puls_per_cm_Float = value;
    }
}

} // namespace terravox
