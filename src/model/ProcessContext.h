#pragma once

#include "base/Clock.h"
#include "base/Diagnostics.h"
#include "base/MachineId.h"
#include "model/LoggerProfiles.h"

#include <array>
#include <iostream>

namespace terravox {

class TSignalList;

// One raw count remembered during an automated friction-jacket stroke.
struct TValueRecAFric {
    double Value = 0.0;
    bool Valid = false;
};

// The few values that are process-wide in the acquisition (the logger's counts
// per millivolt, the stroke tables of the friction-jacket cone, the sounding
// acquisition works on, the decimal separator), with the clock and the
// diagnostics sink. They live in one object that
// is passed in, so tests can build several independent worlds.
class TProcessContext {
public:
    TProcessContext() = default;
    TProcessContext(const TProcessContext&) = delete;
    TProcessContext& operator=(const TProcessContext&) = delete;

    // Logger counts per millivolt: 3 or 1000.
    double CountsTo_mV = HighResolutionLogger.CountsTo_mV;
    // The decimal separator of live value texts.
    char DecimalSeparator = '.';
    // The first sample of a sounding is taken where the cone stands.
    bool MeasureValuesAt0_cm = false;
    // A module sounding writes the legacy zero and data files whatever output is chosen.
    bool MAG_CPT_Force_TVX_format = false;

    // Friction-jacket cone: the counts to use as the cone value of the current
    // cycle and those at the first centimetre of the sleeve stroke.
    double qcCountsToUse = 0.0;
    double fsCountsFirstCm = 0.0;
    // Counts at centimetres 1..3 of the cone stroke and 1..5 of the sleeve
    // stroke, indexed by centimetre as the stroke logic names them ([0] unused).
    std::array<TValueRecAFric, 4> qcCountsArray{};
    std::array<TValueRecAFric, 6> fsCountsArray{};

    // Signals of the sounding acquisition works on; the inclination-corrected
    // depth reads its inclination calibrations from here. Not owned.
    const TSignalList* CurrentSoundingSignals = nullptr;

    const IWallClock& Clock() const { return FClock != nullptr ? *FClock : FSystemClock; }
    // The clock must outlive the context; nullptr restores the system clock.
    void SetClock(const IWallClock* clock) { FClock = clock; }

    // Where failures are recorded; standard error until one is set.
    IDiagnostics& Diagnostics() const {
        return FDiagnostics != nullptr ? *FDiagnostics : FStandardError;
    }
    // The sink must outlive the context; nullptr restores standard error.
    void SetDiagnostics(IDiagnostics* diagnostics) { FDiagnostics = diagnostics; }

    // The machine id the exported files carry; tests fix it.
    const IMachineId& MachineId() const {
        return FMachineId != nullptr ? *FMachineId : FSystemMachineId;
    }
    // Must outlive the context; nullptr restores this machine's id.
    void SetMachineId(const IMachineId* machineId) { FMachineId = machineId; }

private:
    TSystemClock FSystemClock;
    const IWallClock* FClock = nullptr;
    mutable TStreamDiagnostics FStandardError{std::cerr, "terravox: "};
    IDiagnostics* FDiagnostics = nullptr;
    TSystemMachineId FSystemMachineId;
    const IMachineId* FMachineId = nullptr;
};

} // namespace terravox
