#pragma once

// Exporting soundings and dissipation tests as GEF files: which GEF quantity
// each signal becomes.

#include "model/CptTypes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace terravox {

class TCalDevice;
class TCpt;
class TGefDocument;
class TPPDTest;
class TSignal;
struct TAppSettings;

// What the GEF writers read besides the sounding.
struct TGefExportSources {
    TGefExportSources(const TAppSettings& settings, const TCalDevice* device = nullptr,
                      std::function<void(TCpt& copy)> addModuleSignals = {})
        : Settings(settings), CalDevice(device), AddModuleSignals(std::move(addModuleSignals)) {}

    const TAppSettings& Settings;
    // The calibration device of the instrument the sounding was made with
    // (serial numbers, net area quotients); may be nullptr.
    const TCalDevice* CalDevice;
    // Adds copies of the conductivity module's signals to the sounding's copy
    // (the module owns its signals, not the sounding); may be empty.
    std::function<void(TCpt& copy)> AddModuleSignals;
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

// A single-precision field of the sounding as the decimal it was entered as
// (-0.004f is -0.004, not -0.004000000189989805).
double GefSingleValue(float value);

// "<rig name>; <unit type><capacity> Ton; Anchoring used" (MEASUREMENTTEXT 5).
std::string GefEquipmentText(const TCpt& sounding, const TAppSettings& settings);
// The water level as a number ("1,20" and "1.20" are 1.2); nothing when the
// text is not one, so that no level is invented.
bool GefWaterLevel(const TCpt& sounding, double& level);

// The columns of the automatic discontinuous cones' signals in the document
// (0: the sounding has no such signal).
struct TGefStrokeColumns {
    int Cone = 0;      // qc_a
    int Force = 0;     // Qt_a
    int Time = 0;      // SampleTime
    int Hydraulic = 0; // Qt_Hydr
    int Friction = 0;  // fs_a
};

// The largest value of the samples within 5 cm before the last sample that
// lies more than 5 cm before `length` (metres); 0 when there is none or the
// stretch reaches the surface. getNextValue is its mirror image after the
// length.
double getPrevValue(const TSignal& signal, double length);
double getNextValue(const TSignal& signal, double length);

// The strokes of an automatic discontinuous cone as rows of 0.2 m (row 1 at
// `startDepth`, a row per stroke after it), each value in its signal's
// column; sets LASTSCAN and returns the rows written. The friction form also
// gives each stroke its sleeve friction.
int WriteAutoDiscDataPartGEF(TGefDocument& gef, const TCpt& sounding,
                             const TGefStrokeColumns& columns, double startDepth);
int WriteAutoDiscFricDataPartGEF(TGefDocument& gef, const TCpt& sounding,
                                 const TGefStrokeColumns& columns, double startDepth);

// The sounding's GEF-CPT file, named by its FileName, from a copy of the
// sounding (the sensors above the tip are moved to their own depth there;
// `shiftFriction` moves the sleeve; the module's signals are added to it).
// True when written. A failure to write throws TFileError and leaves an
// existing file as it was.
bool WriteGEFFile(const TCpt& sounding, bool shiftFriction, const TGefExportSources& sources);

// Every dissipation test of the sounding as a GEF-DISS file, named by the
// test's PPDTVXFileName (or, for a test read from a file without one, by the
// name a live test gets); true when the sounding has a test.
bool WritePPDGEFFiles(const TCpt& sounding, const TGefExportSources& sources);

// One dissipation test as a GEF-DISS file; nothing happens without a test.
// The file is written whole or not at all: a failure throws TFileError and
// leaves an existing file as it was.
void WriteDispGefFile(const TPPDTest* test, const TCpt& sounding,
                      const std::filesystem::path& fileName, std::string_view text,
                      const TGefExportSources& sources);

} // namespace terravox
