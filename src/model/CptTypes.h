/*
 * Declares the enumerations that the sounding model, its settings and its file readers share, each
 * followed by a count check that names its last enumerator and its number of values, and names set
 * types for input devices, communication types and output file types. Ordinals are what is stored,
 * so a new value goes after the current last one and the check's enumerator and count move with
 * it; an insertion earlier in the list would shift every later ordinal that files already hold.
 */
#pragma once

// The shared vocabulary of the sounding model. Ordinals are stored in the
// settings, sounding and calibration files, so the order of every enumeration
// is binding; each has a count check below.

#include "base/EnumSet.h"
#include "base/EnumTraits.h"

namespace terravox {

// clang-format off
enum class TSignalIdent {
    // kSignalIdentNames in EnumNames.cpp repeats these spellings in this order, so a value added
    // here needs its text added there, or that file stops compiling at its size check.
    qc, qc_a, Qt_a, Qt_Hydr, fs_a, fs, fs_SubCone, Rf, u1, u2, u3,
    Temperature, TemperatureSMP, Temperature_EC, Qst, Qt, i_res, i_x, i_y, Depth_signal,
    conducUp, conducLo, conducave, Watercontent, IonicConducLo, IonicconducUp, NoSignal,
    SampleTime, SoudingSpeed, RelPermUp, RelPermLo, Er_up, Er_lo, Er_ave,
    Aux1, Aux2, Aux3, Aux4, ffd_signal1, ffd_signal2, PH, Redox_potential,
    SMP_EcF1, SMP_EcF2, SMP_EcF3, SMP_EcF4, SMP_WgCnst, EC_TVX_EC, EC_TVX_T,
    MagX, MagY, MagZ, MagX2, MagY2, MagZ2, MagX_dif, MagY_dif, MagZ_Dif,
    MagXGradient, MagYGradient, MagZGradient, MagResultant, VertMagGradient, TotalMagGradient,
    Gamma_count
};
// qc is 0, u1 is 8 and Gamma_count is 64, giving 65 values; NoSignal is an ordinary member at 26,
// not an end marker.
TERRAVOX_ENUM_COUNT(TSignalIdent, Gamma_count, 65);

enum class TSignalSource {
    ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8,
    CH9, CH10, CH11, CH12, CH13, CH14, CH15, CH16, CH17, CH18, CH19, CH20,
    CH21, CH22, CH23, CH24, CH25,
    chNA, timepos, ch_conducUp, ch_conducave, ch_conducLo, ch_RelPermUp, ch_RelPermLo,
    chEr_up, chEr_lo, chEr_ave, ch_ffd_signal1, ch_ffd_signal2, ss_Calulated,
    ss_Calulated_Ix_iy
};
// For ch1 to CH25, channel n is ordinal n - 1 (ch8 = 7, CH9 = 8, CH25 = 24), even though the
// spelling changes case; chNA starts the rest at 25, and the count reaches 39 at
// ss_Calulated_Ix_iy.
TERRAVOX_ENUM_COUNT(TSignalSource, ss_Calulated_Ix_iy, 39);

enum class TCaltype {
    ctLine, ct10Points, ctPolynomial, ct3Points, ct6Points, ct9PointsInc, ctNotDefined,
    CtEcWCConst
};
TERRAVOX_ENUM_COUNT(TCaltype, CtEcWCConst, 8);

enum class TCalcMethod {
    calcm1, calcm2, calcm3, calcm4, calcm5, calcm6, calcm7, calcm8, calcm9, calcm10,
    calcm11, calcm12, calcm13, calcm14, calcm15, calcm16, calcm17, calcm18,
    calcm101, calcm102, calcm103, calcm104, calcm105, calcm106, calcm107, calcm108,
    calcm109, calcm110, calcm150,
    calcm1000, calcm1001, calcm1002, calcm1003, calcm1004, calcm1005, calcm1006, calcm1007,
    calcm66, calcm77, calcm88
};
// The digits in a name are not its ordinal: calcm1 to calcm18 are 0 to 17, calcm101 is 18,
// calcm150 is 28, calcm1000 is 29, and calcm66, calcm77 and calcm88 are 37 to 39, so a new method
// goes after calcm88.
TERRAVOX_ENUM_COUNT(TCalcMethod, calcm88, 40);

enum class TDevice {
    dSubCone, dCompressCone, dMechanical, dAutoDisConMec, dFFD, dSMP, dCdTotalForce, dUnknown,
    dAutoDisFricMec, dMagnetometer, dMag_Analog, d_EC_meter, d_Gamma_count
};
// dUnknown is ordinal 7, with five devices after it.
TERRAVOX_ENUM_COUNT(TDevice, d_Gamma_count, 13);

enum class TConeType {
    ctSubtraction, ctCompression, ctMechanical, ctDiscDouble, ctDiscDoubleAuto, ctDiscTriple,
    ctDiscFrictionAuto, ct_Magneto_module, ct_EC_Module, ct_Gamma_count_Module
};
// ctCompression (1) is the default of TConeTypeTextParts; the three module types are 7 to 9.
TERRAVOX_ENUM_COUNT(TConeType, ct_Gamma_count_Module, 10);

enum class TTVXConeSignals {
    NoSignals, P, C, CT_C, CT_D, M10C, CT_A, CFT_A, CF, CFT_D, CFTemp, CFIT, CII, CI, CFI,
    CFIP, CFIPE, CFIPS, CFIPT, CP, CFP, FF, CFIE, CFIIP, CFII, CFIIT, CFD, CFIPF, CFIIPT,
    CFII_MAG, CFIIP_MAG, II_MAG
};
// NoSignals is 0 and is the default of both codes in TConeTypeTextParts; kConeSignalsNames holds
// the 32 spellings in this order, ending at II_MAG (31).
TERRAVOX_ENUM_COUNT(TTVXConeSignals, II_MAG, 32);

enum class TChannelType {
    chVoid, ch1PCalValue, chSingleCalvalue, ch10PCalValues, chPP, chC, chCPT7Inclination,
    chInclination, chConductivity, chFFD, chTemperature, chGeneralUse, chTotalForce
};
TERRAVOX_ENUM_COUNT(TChannelType, chTotalForce, 13);

enum class TInputDevice { idDigitiser, idInterfaceBox, idSMPChipImagDLO };
TERRAVOX_ENUM_COUNT(TInputDevice, idSMPChipImagDLO, 3);
using TInputDevices = TEnumSet<TInputDevice>;

enum class TCommunicationType { ctRS232, ctUSB, ctFireWire, BlueTooth };
TERRAVOX_ENUM_COUNT(TCommunicationType, BlueTooth, 4);
using TCommunicationTypes = TEnumSet<TCommunicationType>;

enum class TGeoChartPosition { Top1, Top2, Top3, Bottom1, Bottom2, Bottom3, NoPos };
TERRAVOX_ENUM_COUNT(TGeoChartPosition, NoPos, 7);

// Slot number of a live value display = ordinal + 1; dpna = none.
enum class TDispPos { dp1, dp2, dp3, dp4, dp5, dp6, dp7, dp8, dp9, dp10, dp11, dpna };
// dp11 is ordinal 10, which is slot 11; dpna is 11.
TERRAVOX_ENUM_COUNT(TDispPos, dpna, 12);

enum class TMeasuringMethod {
    mmAutoDisc, mmDisc, mmElectricCone, mmContMechHead, mmAutoFrictionDisc
};
TERRAVOX_ENUM_COUNT(TMeasuringMethod, mmAutoFrictionDisc, 5);

enum class TDepthStart { dsGroundLevel, dsPreDrillDepth };
TERRAVOX_ENUM_COUNT(TDepthStart, dsPreDrillDepth, 2);

enum class TCPTFileType { GEF, TVX, BRONTIX, TALVO, ASCII_format, CSV, XLSX };
TERRAVOX_ENUM_COUNT(TCPTFileType, XLSX, 7);
// Bit n for ordinal n: GEF = 1, TVX = 2, BRONTIX = 4, TALVO = 8, ...
using TCPTFileTypeSet = TEnumSet<TCPTFileType>;

enum class TStandard_ECPT { ISO_22476_1, ASTM_D5778_12, Other_Standard_ECPT };
TERRAVOX_ENUM_COUNT(TStandard_ECPT, Other_Standard_ECPT, 3);

enum class TStandard_MCPT { ISO_22476_12_TM4, ASTM_D3441_05, Other_Standard_MCPT };
TERRAVOX_ENUM_COUNT(TStandard_MCPT, Other_Standard_MCPT, 3);

enum class TApplicationclass {
    Application_class_1_plus, Application_class_1, Application_class_2, Application_class_3,
    Application_class_4, Application_class_5, Application_class_6, Application_class_7
};
TERRAVOX_ENUM_COUNT(TApplicationclass, Application_class_7, 8);

enum class TSaturation_fluid { sf_Glycerin, sf_Silicone_oil, Sf_Other };
TERRAVOX_ENUM_COUNT(TSaturation_fluid, Sf_Other, 3);

enum class TUnit_type {
    ut_Crawler_based, ut_Stand_alone, ut_Trailer, ut_Truck, ut_Crawler_truck, ut_OtherTypeOfRig
};
TERRAVOX_ENUM_COUNT(TUnit_type, ut_OtherTypeOfRig, 6);

enum class TCoorSystem {
    cs_Other, cs_GCS, cs_Lambert, cs_NTF, cs_RD, cs_SPSC, cs_UTM3N, cs_UTM9N, cs_WGS84
};
TERRAVOX_ENUM_COUNT(TCoorSystem, cs_WGS84, 9);

enum class TPositionPPfilter { pf_U1, pf_U2, pf_U3 };
TERRAVOX_ENUM_COUNT(TPositionPPfilter, pf_U3, 3);

enum class THowStored { hs_Chronological, hs_per_project };
TERRAVOX_ENUM_COUNT(THowStored, hs_per_project, 2);

enum class TPredrilling {
    pt_No_pilot_hole, pt_Predrilling, pt_Core_drilling, pt_Trenching, pt_Other_namely
};
TERRAVOX_ENUM_COUNT(TPredrilling, pt_Other_namely, 5);

enum class TFillingHole {
    fh_Hole_not_filled, fh_Original_soil, fh_Coarse_sand, fh_Grout, fh_Other_namely
};
TERRAVOX_ENUM_COUNT(TFillingHole, fh_Other_namely, 5);

enum class TFormatId { fi6_0, fi6_1, fi6_2, fi6_3, fi6_4, fi6_5, fi6_6 };
// The digit after the underscore equals the ordinal, from fi6_0 = 0 to fi6_6 = 6.
TERRAVOX_ENUM_COUNT(TFormatId, fi6_6, 7);
// clang-format on

} // namespace terravox
