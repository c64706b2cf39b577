#pragma once

// Cone and module calibration files: reading them into a sounding and a
// calibration device, the certificate test, writing a calibration into an open
// INI file, and the cone statistics kept in the cone's file.
//
// Two layouts exist: the current one ("Instrument", "ChannelList",
// "Signal"+n) for cones and modules, and the older one ("General",
// "Channel"+N) for cones calibrated before 1 July 2018.

#include "base/DateTime.h"
#include "base/Translate.h"
#include "model/AppSettings.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terravox {

class TCalDevice;
class TCpt;
class TIniFile;
class TProcessContext;

// A "Calibration_Date" of the older layout that is not a day-month-year date.
class TCalDateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A real or integer key that is missing: practically infinite / unset.
inline constexpr double MissingReal = 9999999999.0;
inline constexpr int MissingInteger = 1410065407;

// The text after the first "."; the whole text when there is none.
std::string GetSerieNummer(std::string_view AStr);

// The device and the sounding are created when absent (nullptr). The sounding
// owns the signals read; the device's list points at them.

// A current-layout cone file. False, with nothing changed, when the file does
// not exist or is of the older layout.
bool ReadCalibrationFile(TProcessContext& context, TAppSettings& settings,
                         std::unique_ptr<TCalDevice>& CalDevice, std::unique_ptr<TCpt>& ACpt,
                         const std::string& ConeFname);
// A current-layout module file: its signals are appended to the sounding's
// (an inclination or temperature the sounding already has is skipped). Creates
// nothing; without a sounding the signals are discarded.
bool ReadModuleFile(TProcessContext& context, TAppSettings& settings, TCalDevice* CalDevice,
                    TCpt* ACpt, const std::string& Modulefile);
// An older-layout cone file. Throws TCalDateError for an unreadable date.
bool ReadCalibrationFileBasicFormat(TProcessContext& context, TAppSettings& settings,
                                    std::unique_ptr<TCalDevice>& CalDevice,
                                    std::unique_ptr<TCpt>& ACpt, const std::string& ConeFname);

bool CheckCertificate(const TCalDevice* CalDevice, std::string_view passPhrase);
bool CheckCertificateModule(const TCalDevice* CalDevice, std::string_view passPhrase);
// An older-layout file calibrated before 1 July 2018.
bool CheckCertificateBasicFormat(const TCalDevice* CalDevice);

// Loads an instrument (cone file, module file or both) into a sounding. True
// only when at least one file was read and every file read passed its test: a
// current-layout file its certificate, an older-layout cone its calibration
// date before 1 July 2018. A module that fails leaves none of its signals
// behind. Throws TCalDateError for an unreadable older-layout date.
bool ReadCalibrationInfo(TProcessContext& context, TAppSettings& settings,
                         std::unique_ptr<TCalDevice>& CalDevice, TCpt* ACpt,
                         const std::string& ConeFname, const std::string& Modulefile);
// What the operator is told about an instrument that was refused (untranslated).
inline constexpr const char* CalFileDamagedText =
    N_("Could not load calibrationfile. Calibration file is damaged or file is missing.");

// The instrument a test is to run with, as the settings load and the command
// line take it: ReadCalibrationInfo, and when that refuses (or the date cannot
// be read) the whole instrument is dropped: no signals, no texts in the device,
// and no serial numbers, dates or file names in the cone information.
bool LoadInstrument(TProcessContext& context, TAppSettings& settings,
                    std::unique_ptr<TCalDevice>& CalDevice, TCpt& ACpt,
                    const std::string& ConeFname, const std::string& Modulefile);
// The instrument the settings name (the cone information's cone and module
// files), loaded when the settings are read; a refused one marks the
// calibration damaged and clears the settings' file names.
void LoadSelectedInstrument(TAppSettings& s, TCpt& r, std::unique_ptr<TCalDevice>& CalDevice);
// Loads an older-layout cone: true when it was calibrated before 1 July 2018.
// Throws TCalDateError for an unreadable date.
bool ReadCalibrationInfoBasicFormat(TProcessContext& context, TAppSettings& settings,
                                    std::unique_ptr<TCalDevice>& CalDevice, TCpt* ACpt,
                                    const std::string& ConeFname);

// Writes the device's calibration in the current layout (reals with ".").
void WriteCalibrationFileFromListInOpenInifile(const TCalDevice& CalDevice,
                                               const TAppSettings& settings, TIniFile& IniFile);

// The file exists and its "Instrument"/"Type" (default 100) is FileType.
bool CheckCalFileType(const std::string& Fname, int FileType);
// "General"/"Calibration_Date" of an open file as a date. Throws TCalDateError.
TDateTime ReadCalfileCalDateBasicFormat(const TIniFile& IniFile);

// Cone statistics in the cone file's "conestats".
bool GetTotalMeters(TCpt& ACpt);
bool WriteTotalMetersInFile(const TCpt& ACpt, TIniFile& IniFile);
// Adds the sounding to the cone file's total and stores the zero readings
// after the test. Throws TFileError when the file cannot be written.
void WriteTotalMetersAndZerValNewCalFile(TCpt& ACpt);

} // namespace terravox
