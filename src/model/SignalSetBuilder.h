#pragma once

// Completing a sounding's signal set after its calibration files were read:
// the signal-set code, the derived signals, and the lookups and predicates on
// a sounding. Every function accepts a missing sounding (nullptr) and then
// answers none or false.

#include "model/CptTypes.h"

#include <string>

namespace terravox {

class TChanCal;
class TCpt;
class TSignal;
struct TAppSettings;

// Adds the signals of separate sensors whose calibration is a file of its own
// (the calibration library's AddSensorSignals).
using TSensorSignalAdder = void (*)(TCpt& sounding, const TAppSettings& settings);

// Sets the cone's signal-set code from its measured signals, then adds the
// derived signals (inclination, depth, friction ratio, the separate sensors
// through `addSensorSignals` when given, total force, sample time,
// magnetometer differences). Called once after the measured signals of the
// calibration files are in the list.
void SetDispGraphPosAndCreateSecundarySignals(TCpt* sounding, const TAppSettings& settings,
                                              TSensorSignalAdder addSensorSignals = nullptr);

// The signal-set code of the sounding as it is now, derived signals included.
TTVXConeSignals GetConeType(const TCpt* sounding);

// The cone type text of exported files ("S10-CFIIP.1234"); empty without a
// sounding.
std::string GetVirtualConeTypeStrRout(const TCpt* sounding, const TAppSettings& settings);

// The derived signals; each is appended to the sounding and returned. The
// separate sensors' signals are in calibration/ExtraSensorSignals.h.
TSignal& AddRfsignal(TCpt& sounding, const TAppSettings& settings);
TSignal& AddQtSignal(TCpt& sounding, const TAppSettings& settings);
TSignal& AddIResSignal(TCpt& sounding);
TSignal& AddDepthSignal(TCpt& sounding);
TSignal& AddSampleTimeSignal(TCpt& sounding);
TSignal& AddMagX_Dif(TCpt& sounding);
TSignal& AddMagY_Dif(TCpt& sounding);
TSignal& AddMagZ_Dif(TCpt& sounding);

TSignal* GetASignal(const TCpt* sounding, TSignalIdent identity);
// The single-channel data point of that signal; nullptr when it has another.
TChanCal* GetChanCal(const TCpt* sounding, TSignalIdent identity);

bool UPressent(const TCpt* sounding);
bool UPressent_and_used(const TCpt* sounding, const TAppSettings& settings);
// Also keeps the answer in the context's MAG_CPT_Force_TVX_format.
bool ModuleUsed(const TCpt* sounding);
bool OnlyModule(const TCpt* sounding);
bool Is_it_a_Magnetometer(const TCpt* sounding);
bool Is_it_a_TVX_EC_meter(const TCpt* sounding);
bool Is_it_a_Gamma_meter(const TCpt* sounding);

// Removes the first signal of that identity and frees it; true when there was
// one.
bool RemoveASignal(TCpt* sounding, TSignalIdent identity);
// Moves the first signal shown in chart slot `slot` out of the charts (NoPos);
// true when there was one.
bool RemoveSigFromChartPos(TGeoChartPosition slot, TCpt* sounding);

// ShiftSignalValues (SignalDisplayValues.h) on the sounding's signals.
bool ShiftSignalValues(TCpt* sounding, TSignalIdent identity1, TSignalIdent identity2, int N,
                       double value, bool flag);

} // namespace terravox
