#pragma once

// The pieces of a calibration file shared by its readers and its writer: one
// "Signal"+n section, the calculation method of an identity and the
// instrument codes.

#include "model/CptTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {

class TCalDevice;
class TChanCal;
class TCpt;
class TIniFile;
class TProcessContext;
class TSignal;
struct TAppSettings;

// The file exists (a regular file; an empty name never does).
bool CalFileExists(const std::string& fileName);

// Before a cone read: empties the sounding's signal list (taking its signals
// out of the device's list first) and the device's list.
void ClearForConeRead(TCalDevice& device, TCpt& sounding);
// The same, creating the device and the sounding when absent.
void PrepareConeRead(TProcessContext& context, std::unique_ptr<TCalDevice>& CalDevice,
                     std::unique_ptr<TCpt>& ACpt);

// Reads an older-layout cone over what the sounding and the device held; true
// when it is of that layout and was calibrated before 1 July 2018. Throws
// TCalDateError for an unreadable date.
bool ReadOlderLayoutCone(TProcessContext& context, TAppSettings& settings, TCalDevice& device,
                         TCpt& sounding, const std::string& ConeFname);

// After every instrument load: display positions, signal-set code and derived
// signals, then channel 1 of the cone information refers to the tip signal's
// (qc, else qc_a) calibration.
void CompleteInstrument(TCpt& sounding, const TAppSettings& settings);

// Reads "Signal"+n of the current layout into a new measured signal with its
// own TChanCal.
std::unique_ptr<TSignal> ReadSignalSection(const TIniFile& IniFile, std::string_view section,
                                           TProcessContext& context, const TAppSettings& settings);

// A new measured signal with identity, source, colour, method, switches and
// number format set, and a TChanCal owning a new channel calibration.
std::unique_ptr<TSignal> NewCalFileSignal(TProcessContext& context, const TAppSettings& settings,
                                          TSignalIdent ident, TSignalSource source);

// The calculation method and zero-correction switches of an identity.
void SetCalcMethodAndSwitches(TSignal& signal, const TAppSettings& settings);

// Writes a signal's section (as "Signal"+n) of the current layout.
void WriteSignalSection(const TSignal& signal, TIniFile& IniFile, std::string_view section);

// Instrument code of the current layout: the cone type and device kind it
// sets; nothing where the code leaves them unchanged.
struct TInstrumentCode {
    std::optional<TConeType> ConeType;
    std::optional<TDevice> Device;
};
TInstrumentCode InstrumentCode(int code);
TInstrumentCode BasicFormatInstrumentCode(int code);
// The code and "Name" the writer gives a device kind; nothing for the kinds it
// writes neither for.
struct TInstrumentName {
    int Code = 0;
    const char* Name = "";
};
std::optional<TInstrumentName> InstrumentName(TDevice device);

// "Signal" + n, "Channel" + n and the point keys "p" + i + "x".
std::string NumberedName(std::string_view prefix, int n, std::string_view suffix = {});

} // namespace terravox
