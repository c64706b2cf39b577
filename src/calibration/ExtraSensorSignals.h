#pragma once

// Signals of separate sensors (total force, FFD) whose calibration lives in a
// file of its own: they are copied from that file into a sounding.

namespace terravox {

class TCpt;
struct TAppSettings;

// A copy of the Qt_Hydr signal of the file TotalForceFileName. False, with
// nothing added, when the file cannot be read or has no such signal.
bool AddTotalForceSignal(TCpt& sounding, const TAppSettings& settings);
// Copies of the ffd_signal1 and ffd_signal2 signals of the file FFDFileName,
// each when the file has it. False when neither was added.
bool AddFFDSignals(TCpt& sounding, const TAppSettings& settings);
// The sensors the settings switch on (UseTotalForce, UseFFD), in that order;
// what SetDispGraphPosAndCreateSecundarySignals is given to add them.
void AddSensorSignals(TCpt& sounding, const TAppSettings& settings);

} // namespace terravox
