#pragma once

// The application settings the sounding model reads. The settings file reader
// fills it; the defaults are those of a settings file without these keys.

#include "base/Color.h"
#include "base/NumberText.h"
#include "model/CptTypes.h"
#include "model/LoggerProfiles.h"

#include <string>

namespace terravox {

// The user-interface languages; the settings file stores the ordinal.
enum class TLanguage { nl, en, fr, de, it, es, pt, pl, tr, zh, fa, ar };
TERRAVOX_ENUM_COUNT(TLanguage, ar, 12);

struct TAppSettings {
    // The logger's port number; texts name it "COM" + number.
    int Port = 1;
    // The device behind that number: a path (a pseudo-terminal link, say),
    // "sim" for the simulated logger, or empty for the machine's n-th serial
    // device.
    std::string LoggerDevice;
    // The same for the GPS receiver and the conductivity module ("sim" is
    // their simulator).
    std::string GpsDevice;
    std::string ModuleDevice;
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

    // --- "Communication" ---
    // The logger's full-scale constant; 1000 also means the 115200-baud logger.
    // The process context takes its copy from here.
    double CountsTo_mV = HighResolutionLogger.CountsTo_mV;
    // 1 is the D logger, any other value the A logger.
    int DigitizerType = 0;
    int SMP_Port = 2;
    // 0 is no GPS receiver / no depth sensor.
    int GPS_port = 0;
    int GPS_Baudrate = 115200;
    int DepthSensor_port = 0;

    // --- "General" ---
    // Simulated depth for testing without a rig; read, never written.
    bool DepthSimulationFunction = false;
    bool UseGPS = false;
    bool GPS_Use_POS_Str_bool = false;
    double GPSAntenneHeight = 0.0;
    double DistanceTowerGPSAntenna = 0.0;
    double AngleBetweenGPS = 0.0;
    std::string Manufacturer_unit;
    std::string ProjectDirStr;
    int Reaction_force_itemindex = 0;
    std::string Reaction_Force_Other;
    std::string OtherTypeOfRig;
    TColor BackgroundColor = colors::White;
    TColor GridColor = colors::Silver;
    bool ResultantIncStore = false;
    bool CopyToMediaEnable = true;
    bool CompressBackupFiles = false;
    bool EMailAfterCptEnable = false;
    bool ZeroWarnings = true;
    std::string MediaDir = "E:\\";
    TLanguage LanguageGlobal = TLanguage::en;
    std::string LanguageStr = "en";
    // Loaded and written back only.
    int ChartLineWidth = 2;
    bool AlarmEnabled = false;
    bool AlarmSound = false;
    int A10CFT_qc_use = 2;
    TCPTFileTypeSet CPTFileTypeSet{TCPTFileType::GEF, TCPTFileType::TVX, TCPTFileType::BRONTIX,
                                   TCPTFileType::TALVO};
    bool FilterTypeBrontix = true;
    bool ShiftFsForBrontix = false;
    int BrontixDataInterval = 2;
    std::string CPT_Unit_name;
    std::string InstrumentDirStr;
    std::string LogDir;
    std::string SMPFileName;
    int CapacityOfTheRig = 100;
    int LogFileStoredDays = 10;
    // A position in a coordinate-system list (the two dialogs' lists differ).
    int CoorSystem = 3;
    TPositionPPfilter PositionPPfilter = TPositionPPfilter::pf_U2;
    TStandard_ECPT Standard_ECPT = TStandard_ECPT::ISO_22476_1;
    TStandard_MCPT Standard_MCPT = TStandard_MCPT::ISO_22476_12_TM4;
    std::string Standard_ECPT_Other;
    std::string Standard_MCPT_Other;
    std::string OtherStopCriterion;
    TSaturation_fluid Saturation_fluid = TSaturation_fluid::sf_Glycerin;
    std::string OtherSaturation_fluidStr;
    THowStored HowStored = THowStored::hs_per_project;
    // 1 is the two-ring module, any other value the one-ring module.
    int SMPType = 0;
    // Loaded and written back only.
    bool AutoScale = true;
    TUnit_type Unit_type = TUnit_type::ut_Crawler_based;
    std::string Company_executing;
    std::string XMLBoreplanFile;
    std::string CPTOperator;

    // --- "SMPConst": the conductivity module's constants ---
    double EcSpanMeasX = 0.0256647442;
    double EcSpanX = 2.0;
    double Wg_zerox = 0.0;
    double WgzeroMeasx = 6.0028079675e-12;
    double WgSpanX = 80.0;
    double WgSpanMeasX = 9.5009266223e-11;
    double EcZeroX = 0.0;
    double EcZeroMeasX = -0.00014693115372;
    double TempOffX = 0.0;
    double FOscX = 30000000.0;
    double LserialX = 7.0000000012e-08;
    double RSerialX = -5.1497295317e-10;
    double WgZeroMeasY = 2.1101938672e-11;
    double WgSpanMeasY = 1.2966986724e-10;
    double EcZeroMeasY = 0.0014019503355;
    double EcSpamEasY = 0.054286404965;
    double RSerialY = -5.1497295317e-10;
    double LSerialY = 7.0000000012e-08;
    double AnX = 0.0;

    // --- "Offset": with the four above; every load switches it on ---
    bool Qst_OffsetEnabled = true;

    // --- "ZeroDrift": limits, loaded and written back only ---
    double qcZeroDrift = 5.0;
    double qcMZeroDrift = 5.0;
    double fsZeroDrift = 5.0;
    double QtZeroDrift = 5.0;
    double uZeroDrift = 5.0;
    double qcZeroDriftDuring = 1.0;
    double qcMZeroDriftDuring = 1.0;
    double fsZeroDriftDuring = 1.0;
    double QtZeroDriftDuring = 1.0;
    double uZeroDriftDuring = 1.0;

    // --- "Plot": loaded and written back only ---
    bool ColorPlot = false;
    std::string LogoBitmapFileName;

    // --- "CptChart": full scale (FS) and minimum (MS) per quantity ---
    double FS_qc_var = 50.0;
    double MS_qc_var = 0.0;
    double FS_fs_var = 1.0;
    double MS_fs_var = 0.0;
    double FS_pp_var = 2.0;
    double MS_pp_var = -0.5;
    double FS_Rf_var = 50.0;
    double MS_Rf_var = 0.0;
    double FS_Qt_var = 200.0;
    double MS_Qt_var = 0.0;
    double FS_Qst_var = 100.0;
    double MS_Qst_var = 0.0;
    double FS_inc_var = 25.0;
    double MS_inc_var = 0.0;
    double FS_Temp_var = 50.0;
    double MS_Temp_var = 0.0;
    double FS_FFD1_var = 10000.0;
    double MS_FFD1_var = 0.0;
    double FS_FFD2_var = 10000.0;
    double MS_FFD2_var = 0.0;
    double FS_aux_var = 1000.0;
    double MS_aux_var = 0.0;
    double FS_Er_ave_var = 80.0;
    double MS_Er_ave_var = 0.0;
    double FS_conducave_var = 10.0;
    double MS_conducave_var = 0.0;
    int DepthInterval = 1;

    // --- "GEFSettings" (the company name is Company_executing) ---
    std::string CompanyAddressStr = "Amersfoort";
    int CompanyLandCode = 31;
    std::string FileOwnerStr;
    int ZIDNumber = 31000;
    int XYIDNumber = 31000;
    bool AnchoringUsed = false;
    std::string OwnRefLevelValueStr;
    std::string OwnCoorSysValueStr;
    bool UseXYCoor = false;
    double CoorEastWest = 0.0;
    double CoorNorthSouth = 0.0;

    // --- "EMail" ---
    std::string EMail_FromAddress;
    std::string EMail_ToAddress;
    std::string EMail_SMPT;
    std::string EMail_AccountName;
    // Kept in memory and in the secret store, never in the settings file.
    std::string EMail_PassWord;
    std::string EMail_DefaultSubject;
    std::string EMail_Name;

    // --- Not stored: the state of the last load ---
    // The chosen cone calibration could be read by neither reader.
    bool CalFileCorruptOrDamaged = false;
    std::string ConeFileNamePath;
    std::string ModuleFileNamePath;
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
