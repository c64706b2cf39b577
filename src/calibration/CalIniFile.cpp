/*
 * Reads cone and module calibration files of the current INI layout into a sounding (TCpt) and a
 * TCalDevice, tests their certificates and combines them into one loaded instrument.
 * ReadCalibrationInfo is the central path. It reads the cone with ReadConeInto, or with
 * ReadOlderLayoutCone for an existing file of the older layout. It then notes how many signals the
 * cone left, reads the module on top, drops the module's signals again when its certificate fails,
 * and completes the instrument. The sounding owns every signal and the device's list only points
 * at them, so signals leave the device's list before the sounding's. LoadInstrument and
 * LoadSelectedInstrument wrap this and wipe a refused instrument.
 */
#include "calibration/CalIniFile.h"

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalFileSignals.h"
#include "calibration/Certificate.h"
#include "calibration/ExtraSensorSignals.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace terravox {
namespace {

// A ".cal" file has a handful of signal sections; the bound keeps a damaged
// "Count" from making millions of signals.
constexpr int MaxSignalSections = 256;

constexpr const char* Instrument = "Instrument";

// "0,75" is read as 0.75: the first comma is the decimal mark.
double ReadNetAreaRatio(const TIniFile& ini, std::string_view key, double defaultValue) {
    // The value is read as text so the comma can be swapped before parsing. A missing key gives
    // "", which TryStrToFloat rejects, so the default is used: 0.71 for the tip and 1.0 for the
    // sleeve.
    std::string text = ini.ReadString(Instrument, key, "");
    if (const auto comma = text.find(','); comma != std::string::npos) {
        text[comma] = '.';
    }
    double value = 0.0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

// Reads the "Signal"+n sections; each signal goes to `accept`.
template <typename TAccept>
void ReadSignalSections(const TIniFile& ini, TProcessContext& context, const TAppSettings& settings,
                        TAccept accept) {
    // A missing, zero or negative Count reads no sections, and a larger one is cut to
    // MaxSignalSections. Sections are numbered from 1, so Count 3 reads Signal1, Signal2 and
    // Signal3.
    const int count = std::min(ini.ReadInteger("ChannelList", "Count", 0), MaxSignalSections);
    for (int i = 1; i <= count; ++i) {
        accept(ReadSignalSection(ini, NumberedName("Signal", i), context, settings));
    }
}

// Fills the cone information and the device from "Instrument", sets settings.UseSMP from
// "Ec_Module", then appends each signal section. It clears nothing itself, so callers run
// ClearForConeRead first or the new signals land after the old ones.
void ReadConeInto(const TIniFile& ini, const std::string& fileName, TAppSettings& settings,
                  TCalDevice& device, TCpt& sounding) {
    TConeInfoObject& info = sounding.ConeInformation();
    const int sleeveDistance =
        ini.ReadInteger(Instrument, "Distance between tip and centre of friction sleeve", 70);
    // The sleeve distance (default 70) goes to both the device and the cone information's fs
    // offset, so the two always agree after a cone read.
    device.Dist_tip_sleeve_mm = sleeveDistance;
    info.fs_offset_mm = sleeveDistance;
    settings.UseSMP = ini.ReadBool(Instrument, "Ec_Module", false);
    device.Net_area_ratio = ReadNetAreaRatio(ini, "Net area ratio", 0.71);
    device.Net_area_ratio_sleeve = ReadNetAreaRatio(ini, "Net area ratio sleeve", 1.0);
    const TInstrumentCode code = InstrumentCode(ini.ReadInteger(Instrument, "Type", 100));
    const std::string serial = ini.ReadString(Instrument, "SerialNumber", "");
    const std::string calDate = ini.ReadString(Instrument, "CalDate", "");

    // The cone information keeps only the part after the first dot, so "A.1234" gives "1234". The
    // device keeps the full serial, which CheckCertificate passes to CertificateMatches.
    info.ConeSerialnr = GetSerieNummer(serial);
    info.CalDate = calDate;
    // An instrument code that leaves the cone type or device kind unset keeps whatever the
    // sounding or device held before.
    if (code.ConeType) {
        info.ConeType = *code.ConeType;
    }
    if (code.Device) {
        device.Device = *code.Device;
    }
    device.SerialNumber = serial;
    device.CalDateStr = calDate;
    device.Certificate = ini.ReadString(Instrument, "Certificate", "");
    device.FileName = fileName;

    // The argument runs first: the sounding takes ownership and returns a reference, and the
    // device stores that reference to the sounding's copy.
    ReadSignalSections(ini, sounding.Context(), settings, [&](std::unique_ptr<TSignal> signal) {
        device.AddSignal(sounding.AddSignal(std::move(signal)));
    });
}

// True only for an existing file without "General"/"Calibration_Date" (or with it empty), which is
// the key the older layout carries. On true, `ini` is left open for the caller to read. For a
// missing file `ini` is untouched.
bool CurrentLayoutFile(const std::string& fileName, TIniFile& ini) {
    if (!CalFileExists(fileName)) {
        return false;
    }
    ini = TIniFile(fileName, TIniMode::imBuffered);
    return ini.ReadString("General", "Calibration_Date", "").empty();
}

// The calibration of the tip signal, which channel 1 of the cone information
// stands for once an instrument is loaded.
void ReferChannel1ToTip(TCpt& sounding) {
    // qc is preferred, and qc_a is used only when no qc signal exists. With no tip signal, a
    // calibration that is not a TChanCal, or an empty ChannelCal, channel 1 is left as it was.
    TSignal* tip = sounding.getSignal(TSignalIdent::qc);
    if (tip == nullptr) {
        tip = sounding.getSignal(TSignalIdent::qc_a);
    }
    if (tip == nullptr) {
        return;
    }
    if (auto* chanCal = dynamic_cast<TChanCal*>(tip->CalDataPoint()); chanCal != nullptr) {
        if (TChannelCal* cal = chanCal->ChannelCal.Get(); cal != nullptr) {
            sounding.ConeInformation().ReferChannel1Cal(cal);
        }
    }
}

// Takes the signals from position `first` on out of the sounding and the device.
void DropSignalsFrom(std::size_t first, TCalDevice& device, TCpt& sounding) {
    // Pointers are gathered first because extracting while indexing would shift the later signals
    // and skip some. With first = 3 and five signals, signals 3 and 4 go. With first at or past
    // the count, nothing changes.
    std::vector<const TSignal*> added;
    for (std::size_t i = first; i < sounding.SignalList().Count(); ++i) {
        added.push_back(&sounding.SignalList().Items(i));
    }
    for (const TSignal* signal : added) {
        // The device lets go of each signal before Extract takes it out of the sounding's list, so
        // the device never points at a removed signal.
        [[maybe_unused]] const auto notOwned = device.RemoveSignal(signal);
        [[maybe_unused]] const auto freed = sounding.SignalList().Extract(signal);
    }
}

} // namespace

bool CalFileExists(const std::string& fileName) {
    // The error_code overload turns a path that cannot be inspected into false instead of an
    // exception. Directories and missing paths are false too.
    std::error_code error;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

void ClearForConeRead(TCalDevice& device, TCpt& sounding) {
    // The device only points at the sounding's signals: take them out of its
    // list before they are freed. A cone read replaces the whole list.
    sounding.RemoveSignalsfromCalDevice(device);
    sounding.ClearSignalList();
    device.ClearSignalList();
}

void PrepareConeRead(TProcessContext& context, std::unique_ptr<TCalDevice>& CalDevice,
                     std::unique_ptr<TCpt>& ACpt) {
    // Existing objects are reused rather than replaced, so pointers others hold to them stay
    // valid. Only their signal lists are emptied.
    if (!ACpt) {
        ACpt = std::make_unique<TCpt>(context);
    }
    if (!CalDevice) {
        CalDevice = std::make_unique<TCalDevice>();
    }
    ClearForConeRead(*CalDevice, *ACpt);
}

std::string GetSerieNummer(std::string_view AStr) {
    // Only the first dot counts: "12.345.6" gives "345.6", and "" gives "".
    const auto dot = AStr.find('.');
    return std::string(dot == std::string_view::npos ? AStr : AStr.substr(dot + 1));
}

bool ReadCalibrationFile(TProcessContext& context, TAppSettings& settings,
                         std::unique_ptr<TCalDevice>& CalDevice, std::unique_ptr<TCpt>& ACpt,
                         const std::string& ConeFname) {
    TIniFile ini;
    // A missing file or an older-layout file returns false before anything is created or cleared.
    // CompleteInstrument is not called here.
    if (!CurrentLayoutFile(ConeFname, ini)) {
        return false;
    }
    PrepareConeRead(context, CalDevice, ACpt);
    ReadConeInto(ini, ConeFname, settings, *CalDevice, *ACpt);
    return true;
}

bool ReadModuleFile(TProcessContext& context, TAppSettings& settings, TCalDevice* CalDevice,
                    TCpt* ACpt, const std::string& Modulefile) {
    TIniFile ini;
    if (!CurrentLayoutFile(Modulefile, ini)) {
        return false;
    }
    const int moduleDistance =
        ini.ReadInteger(Instrument, "Distance between tip and extra sensor module", 0);
    // The distance is divided by 10 and rounded half to even: 125 gives 12.5 and then 12, while
    // 135 gives 13.5 and then 14. A missing key gives 0.
    settings.SpecialeModuleShiftValue = static_cast<int>(RoundHalfEven(moduleDistance / 10.0));
    const int type = ini.ReadInteger(Instrument, "Type", 100);
    const TInstrumentCode code = InstrumentCode(type);
    const std::string serial = ini.ReadString(Instrument, "SerialNumber", "");
    const std::string calDate = ini.ReadString(Instrument, "CalDate", "");

    if (ACpt != nullptr) {
        TConeInfoObject& info = ACpt->ConeInformation();
        info.ModuleSerialnr = GetSerieNummer(serial);
        info.ModuleCalDate = calDate;
        // Unlike the device kind below, the cone type is overwritten by the module's code whenever
        // that code sets one.
        if (code.ConeType) {
            info.ConeType = *code.ConeType;
        }
    }
    if (CalDevice != nullptr) {
        // A module names the instrument only when no cone did; a gamma module
        // never does.
        if (CalDevice->Device == TDevice::dUnknown && code.Device && type != 30) {
            CalDevice->Device = *code.Device;
        }
        CalDevice->ModuleSerialNumber = serial;
        CalDevice->ModuleCalDateStr = calDate;
        CalDevice->ModuleCertificate = ini.ReadString(Instrument, "Certificate", "");
        CalDevice->ModuleFilename = Modulefile;
    }

    // Without a sounding the sections are still parsed, with the caller's context, and the lambda
    // then discards every signal.
    TProcessContext& signalContext = ACpt != nullptr ? ACpt->Context() : context;
    ReadSignalSections(ini, signalContext, settings, [&](std::unique_ptr<TSignal> signal) {
        if (ACpt == nullptr) {
            return;
        }
        const TSignalIdent ident = signal->SignalIdent;
        // The cone's own inclination and temperature take precedence.
        if ((ident == TSignalIdent::i_x || ident == TSignalIdent::i_y ||
             ident == TSignalIdent::Temperature) &&
            ACpt->getSignal(ident) != nullptr) {
            return;
        }
        TSignal& added = ACpt->AddSignal(std::move(signal));
        if (CalDevice != nullptr) {
            CalDevice->AddSignal(added);
        }
    });
    return true;
}

bool CheckCertificate(const TCalDevice* CalDevice, std::string_view passPhrase) {
    // A null device fails. Otherwise the device's certificate text is matched against its own
    // calibration date text, full serial and the pass phrase.
    return CalDevice != nullptr && CertificateMatches(CalDevice->Certificate, CalDevice->CalDateStr,
                                                      CalDevice->SerialNumber, passPhrase);
}

bool CheckCertificateModule(const TCalDevice* CalDevice, std::string_view passPhrase) {
    return CalDevice != nullptr &&
           CertificateMatches(CalDevice->ModuleCertificate, CalDevice->ModuleCalDateStr,
                              CalDevice->ModuleSerialNumber, passPhrase);
}

bool CheckCertificateBasicFormat(const TCalDevice* CalDevice) {
    // Only a device read by the older layout qualifies, since only ReadBasic sets BasicFormatFile.
    // Its parsed date must also lie strictly before the EncodeDate cut-off.
    return CalDevice != nullptr && CalDevice->BasicFormatFile &&
           CalDevice->CalDate < EncodeDate(2018, 7, 1);
}

void CompleteInstrument(TCpt& sounding, const TAppSettings& settings) {
    // Positions and derived signals come first. The tip lookup then sees the complete signal set.
    SetDispGraphPosAndCreateSecundarySignals(&sounding, settings, AddSensorSignals);
    ReferChannel1ToTip(sounding);
}

bool ReadCalibrationInfo(TProcessContext& context, TAppSettings& settings,
                         std::unique_ptr<TCalDevice>& CalDevice, TCpt* ACpt,
                         const std::string& ConeFname, const std::string& Modulefile) {
    // The device is created when absent but the sounding never is: a null sounding returns false
    // with nothing read. coneRead and moduleRead mean a file was found and parsed; coneValid and
    // moduleValid mean it passed its test.
    if (ACpt == nullptr) {
        return false;
    }
    if (!CalDevice) {
        CalDevice = std::make_unique<TCalDevice>();
    }
    bool coneRead = false;
    bool coneValid = false;
    // The INI object lives only for this chain. The else branch is reached by an existing file
    // that CurrentLayoutFile rejected, which is an older-layout file.
    if (TIniFile ini; CurrentLayoutFile(ConeFname, ini)) {
        ClearForConeRead(*CalDevice, *ACpt);
        ReadConeInto(ini, ConeFname, settings, *CalDevice, *ACpt);
        coneRead = true;
        coneValid = CheckCertificate(CalDevice.get(), settings.CertificatePassPhrase);
    } else if (CalFileExists(ConeFname)) {
        // Cones calibrated before certificates came keep the older layout;
        // a module is still mounted behind them.
        coneRead = true;
        try {
            coneValid = ReadOlderLayoutCone(context, settings, *CalDevice, *ACpt, ConeFname);
        } catch (const TCalDateError& error) {
            // A cone whose date cannot be read is refused like any damaged file.
            context.Diagnostics().Exception(TDiagnosticLevel::dlError, "The cone file is refused",
                                            error, ConeFname);
            coneValid = false;
        }
    }
    // This count marks where the module's signals begin, for DropSignalsFrom. Skipped inclination
    // or temperature signals never enter the list, so they do not shift it.
    const std::size_t coneSignals = ACpt->SignalList().Count();
    const bool moduleRead = ReadModuleFile(context, settings, CalDevice.get(), ACpt, Modulefile);
    bool moduleValid = false;
    if (moduleRead) {
        moduleValid = CheckCertificateModule(CalDevice.get(), settings.CertificatePassPhrase);
        if (!moduleValid) {
            // A module that fails its certificate brings no signals.
            DropSignalsFrom(coneSignals, *CalDevice, *ACpt);
        }
    }
    if (!coneRead && !moduleRead) {
        // Nothing was read: completing the old set again would double its
        // derived signals.
        return false;
    }
    CompleteInstrument(*ACpt, settings);
    // A file that was not read does not count against the result. A valid cone with no module file
    // gives true; a refused cone with a valid module gives false.
    return (!coneRead || coneValid) && (!moduleRead || moduleValid);
}

bool LoadInstrument(TProcessContext& context, TAppSettings& settings,
                    std::unique_ptr<TCalDevice>& CalDevice, TCpt& ACpt,
                    const std::string& ConeFname, const std::string& Modulefile) {
    // ReadCalibrationInfo catches the cone date error itself, so a cone with an unreadable date
    // arrives here as a plain false.
    if (ReadCalibrationInfo(context, settings, CalDevice, &ACpt, ConeFname, Modulefile)) {
        return true;
    }
    // Nothing of a refused instrument may reach a test: no signals to record
    // with, no serial numbers or file names to write into its files.
    if (!CalDevice) {
        CalDevice = std::make_unique<TCalDevice>();
    }
    // On refusal this also removes the cone's signals when only the module failed, so nothing of
    // the instrument is kept.
    ClearForConeRead(*CalDevice, ACpt);
    CalDevice->ForgetFiles();
    // ConeFile and Modulefile are cleared here too, so a later LoadSelectedInstrument on this
    // sounding finds both empty and returns at once.
    TConeInfoObject& info = ACpt.ConeInformation();
    info.ConeSerialnr.clear();
    info.CalDate.clear();
    info.ModuleSerialnr.clear();
    info.ModuleCalDate.clear();
    info.ConeFile.clear();
    info.Modulefile.clear();
    return false;
}

bool CheckCalFileType(const std::string& Fname, int FileType) {
    if (!CalFileExists(Fname)) {
        return false;
    }
    const TIniFile ini(Fname, TIniMode::imBuffered);
    // The same default of 100 is used as in the readers, so a file without "Instrument"/"Type"
    // matches FileType 100. An older-layout file keeps its type under "General", so it reads as
    // 100 here.
    return ini.ReadInteger(Instrument, "Type", 100) == FileType;
}

void LoadSelectedInstrument(TAppSettings& s, TCpt& r, std::unique_ptr<TCalDevice>& CalDevice) {
    if (!CalDevice)
        CalDevice = std::make_unique<TCalDevice>();
    TConeInfoObject& cone = r.ConeInformation();
    if (cone.ConeFile.empty() && cone.Modulefile.empty())
        return;
    // LoadInstrument takes the names by reference and clears these very fields on refusal. The
    // copies keep the arguments independent of that.
    const std::string coneFile = cone.ConeFile;
    const std::string moduleFile = cone.Modulefile;
    // Both layouts are read in one go, so a module refused behind a valid
    // cone cannot be passed over by trying the cone alone again.
    if (LoadInstrument(r.Context(), s, CalDevice, r, coneFile, moduleFile))
        return;
    // On refusal, both the settings' paths and, through LoadInstrument, the cone information's
    // file names end up empty.
    s.CalFileCorruptOrDamaged = true;
    s.ConeFileNamePath.clear();
    s.ModuleFileNamePath.clear();
}

} // namespace terravox
