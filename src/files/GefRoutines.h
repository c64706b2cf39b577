#pragma once

// Exporting soundings and dissipation tests as GEF files: which GEF quantity
// each signal becomes.

#include "model/CptTypes.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace terravox {

class TCalDevice;
class TCpt;
class TGefDocument;
class TPPDTest;
class TSignal;
struct TAppSettings;

// What the GEF writers read besides the sounding.
struct TGefExportSources {
    const TAppSettings& Settings;
    // The calibration device of the instrument the sounding was made with
    // (serial numbers, net area quotients); may be nullptr.
    const TCalDevice* CalDevice = nullptr;
};

// The GEF quantity number of a signal's column, 0 for a signal GEF has none
// for. Pore pressure goes by the filter position of the settings, not by the
// signal's identity.
int GetQunatityNumber(const TSignal& signal, TPositionPPfilter position);
// The quantity name of its COLUMNINFO (translated where the program's
// language has it); `smpType` is the settings' conductivity module type.
std::string GetQuantityName(const TSignal& signal, TPositionPPfilter position, int smpType);
// The unit of its COLUMNINFO ("MPa", "°C", ...).
std::string GetUnit(const TSignal& signal);

// "<rig name>; <unit type><capacity> Ton; Anchoring used" (MEASUREMENTTEXT 5).
std::string GefEquipmentText(const TCpt& sounding, const TAppSettings& settings);
// The water level as a number ("1,20" and "1.20" are 1.2); nothing when the
// text is not one, so that no level is invented.
bool GefWaterLevel(const TCpt& sounding, double& level);

// One dissipation test as a GEF-DISS file; nothing happens without a test.
// The file is written whole or not at all: a failure throws TFileError and
// leaves an existing file as it was.
void WriteDispGefFile(const TPPDTest* test, const TCpt& sounding,
                      const std::filesystem::path& fileName, std::string_view text,
                      const TGefExportSources& sources);

} // namespace terravox
