#pragma once

// Which signal set a cone carries, decided from the identities of its signals;
// the predicates other units ask about a signal list; the cone type text of
// exported files; and the cone codes of legacy cone type texts.

#include "model/CptTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TProcessContext;
class TSignalList;
struct TAppSettings;

// Which identities a signal list holds, as the signal-set rules test them.
struct TConeSignalFlags {
    bool Q = false;  // qc
    bool QA = false; // qc_a
    bool QT = false; // Qt_a or Qt
    bool QS = false; // Qst
    bool FA = false; // fs_a
    bool F = false;  // fs or fs_SubCone
    bool P = false;  // u1, u2 or u3
    bool I = false;  // i_res
    bool X = false;  // i_x
    bool Y = false;  // i_y
    bool T = false;  // Temperature
    bool M = false;  // MagX
    bool M2 = false; // MagX2
};

TConeSignalFlags GetConeSignalFlags(const TSignalList& list);

// The codes of every rule that holds for the measured signals of a calibration
// file, before any derived signal is added, in rule order. Each one is stored
// in turn, as each sets its own legacy channel roles; the last decides.
std::vector<TTVXConeSignals> GetCalibrationConeSignalRules(const TConeSignalFlags& flags);
// The last of those; nothing when no rule fits (the cone keeps its code).
std::optional<TTVXConeSignals> GetCalibrationConeSignals(const TConeSignalFlags& flags);

// The code of a finished sounding, derived signals included: a derived i_res
// does not turn a two-axis cone into a single-inclination one. NoSignals when
// no rule fits.
TTVXConeSignals GetSoundingConeSignals(const TConeSignalFlags& flags);

// The code of a legacy cone type text such as "S10-CFIIP.1234" (any case); C
// when nothing in it is recognised.
TTVXConeSignals ExtractTVXConeSignalsFromTVX(std::string_view text);

// The list holds u1, u2 or u3.
bool UPressent(const TSignalList& list);
// ... and the pore pressure is to be used.
bool UPressent_and_used(const TSignalList& list, const TAppSettings& settings);
// The list holds an extra-module signal (MagX, EC_TVX_EC or Gamma_count).
// Module soundings always write the legacy files, so the answer is also kept
// in the context's MAG_CPT_Force_TVX_format.
bool ModuleUsed(const TSignalList& list, TProcessContext& context);
// Neither qc nor qc_a: the instrument is a module without a cone.
bool OnlyModule(const TSignalList& list);
bool Is_it_a_Magnetometer(const TSignalList& list); // MagX
bool Is_it_a_TVX_EC_meter(const TSignalList& list); // EC_TVX_T
bool Is_it_a_Gamma_meter(const TSignalList& list);  // Gamma_count

// What the cone type text of exported files is made of.
struct TConeTypeTextParts {
    TConeType ConeType = TConeType::ctCompression;
    // The code stored in the cone information when the calibration was read.
    TTVXConeSignals ConeSignals = TTVXConeSignals::NoSignals;
    // The code of the sounding as it is now (GetSoundingConeSignals).
    TTVXConeSignals SoundingConeSignals = TTVXConeSignals::NoSignals;
    double TipArea = 0.0; // cm²
    std::string ConeSerialnr;
    // MAG_CPT_Force_TVX_format: a module sounding.
    bool ModuleSounding = false;
    bool Use_U_if_pressent = true;
    char DecimalSeparator = '.';
};

// "S10-CFIIP.1234": a letter for the cone kind and the tip area, the code
// text, the serial number. Serial numbers from 60000 on belong to cones that
// get the fixed "-CFPTxy" code.
std::string MakeConeTypeText(const TConeTypeTextParts& parts);

} // namespace terravox
