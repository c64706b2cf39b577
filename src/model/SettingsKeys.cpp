/*
 * Builds the single table that ties each settings-file key to the application-settings field it
 * fills and empties, and hands it out as a span. Each entry names a section, a key, the field and,
 * when it differs from plain read-write, how the key is used. Fields of type bool, int, double or
 * std::string are named by a member pointer. Enumeration and colour fields go through a TIntAccess
 * pair built by EnumAccess or ColorAccess, whose get and set functions convert to and from int.
 * The table is built on the first call and the same array is returned ever after, so readers and
 * writers all walk one order.
 */
#include "model/SettingsKeys.h"

#include "base/EnumTraits.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace terravox {

namespace {

// The field's own type as named by the member pointer. Applying .* to an lvalue gives a reference,
// so decltype yields a reference type; remove_cvref_t strips it and any const to leave the plain
// enumeration or colour type.
template <auto Member>
using TFieldType = std::remove_cvref_t<decltype(std::declval<TAppSettings&>().*Member)>;

// Ordinals outside the enumeration are refused, so no field holds a value the
// code's switches do not know.
template <auto Member> TIntAccess EnumAccess() {
    using E = TFieldType<Member>;
    // Both lambdas capture nothing, since Member is a template argument, so each converts to the
    // plain function pointer TIntAccess holds. Get returns the enumerator's ordinal.
    return {[](const TAppSettings& s) { return static_cast<int>(s.*Member); },
            [](TAppSettings& s, int value) {
                // Accepted ordinals run from 0 to EnumCount<E> minus one. With a count of 4, the
                // values 0 to 3 are taken and -1 or 4 are refused. The negative test comes first
                // so that the cast to size_t cannot turn -1 into a huge value that slips past the
                // upper bound.
                if (value < 0 || static_cast<std::size_t>(value) >= EnumCount<E>)
                    return false;
                // Only reached for an ordinal inside the range, so the field never holds an
                // unnamed value.
                s.*Member = static_cast<E>(value);
                // True tells the reader the value was taken; on false the field keeps whatever it
                // held before.
                return true;
            }};
}

// Stored as the signed integer of the 0x00BBGGRR value.
template <auto Member> TIntAccess ColorAccess() {
    // The colour is handed out as its int value, which is the form the settings file stores.
    return {[](const TAppSettings& s) { return static_cast<int>(s.*Member); },
            [](TAppSettings& s, int value) {
                // There is no range check: every int read from the file becomes a colour, and Set
                // always reports success.
                s.*Member = static_cast<TColor>(value);
                return true;
            }};
}

// Returns a reference to a function-local static. It is constructed once, on first use, which C++
// makes safe even when two threads call it at the same time.
const auto& Keys() {
    // std::to_array deduces the entry count from the braced list, so adding or removing a line
    // needs no size change. Each inner brace initialises a TSettingKey aggregate: a member pointer
    // selects the TSettingField alternative of its own type, and an entry that omits Use gets
    // kuReadWrite. A field whose type matches no alternative would not compile. Sections appear in
    // the order Communication, General, SMPConst, Offset, ZeroDrift, Plot, CptChart, GEFSettings,
    // EMail; per the header, this is the order of a new file, and within a section it is the order
    // keys are written. Moving a line therefore changes the layout of written files.
    static const std::array keys = std::to_array<TSettingKey>({
        {"Communication", "Port", &TAppSettings::Port},
        {"Communication", "CPT_Logger_Full_Scale_Const", &TAppSettings::CountsTo_mV},
        {"Communication", "DigitizerType", &TAppSettings::DigitizerType},
        {"Communication", "GPS_port", &TAppSettings::GPS_port},
        {"Communication", "DepthSensor_port", &TAppSettings::DepthSensor_port},
        // Ours: which device the logger port is ("sim", a path, or empty).
        {"Communication", "PortDevice", &TAppSettings::LoggerDevice},
        {"Communication", "GPS_PortDevice", &TAppSettings::GpsDevice},
        {"Communication", "SMP_PortDevice", &TAppSettings::ModuleDevice},
        {"General", "DepthSymDebugFunctie", &TAppSettings::DepthSimulationFunction,
         TKeyUse::kuReadOnly},
        {"General", "UseGPS", &TAppSettings::UseGPS},
        {"General", "GPS_Use_POS_Str_bool", &TAppSettings::GPS_Use_POS_Str_bool},
        {"General", "GPSAntenneHeight", &TAppSettings::GPSAntenneHeight},
        {"General", "DistanceTowerGPSAntenna", &TAppSettings::DistanceTowerGPSAntenna},
        {"General", "AngleBetweenGPS", &TAppSettings::AngleBetweenGPS},
        {"General", "Manufacturer unit", &TAppSettings::Manufacturer_unit},
        {"General", "ProjectDirStr", &TAppSettings::ProjectDirStr, TKeyUse::kuPath},
        {"General", "Reaction force itemindex", &TAppSettings::Reaction_force_itemindex,
         TKeyUse::kuFromRecord},
        {"General", "Reaction force other", &TAppSettings::Reaction_Force_Other,
         TKeyUse::kuFromRecord},
        {"General", "Other type of rig", &TAppSettings::OtherTypeOfRig},
        {"General", "BackgroundColor", ColorAccess<&TAppSettings::BackgroundColor>()},
        {"General", "GridColor", ColorAccess<&TAppSettings::GridColor>()},
        {"General", "IResInOneFile", &TAppSettings::ResultantIncStore},
        {"General", "CopyToMediaEnable", &TAppSettings::CopyToMediaEnable},
        {"General", "CompressBackupFiles", &TAppSettings::CompressBackupFiles},
        {"General", "EMailAfterCptEnable", &TAppSettings::EMailAfterCptEnable},
        {"General", "ZeroWarnings", &TAppSettings::ZeroWarnings},
        {"General", "MediaDir", &TAppSettings::MediaDir, TKeyUse::kuPath},
        {"General", "ChartLineWidth", &TAppSettings::ChartLineWidth},
        {"General", "AlarmEnabled", &TAppSettings::AlarmEnabled},
        {"General", "AlarmSound", &TAppSettings::AlarmSound},
        {"General", "A10CFT_qc_use", &TAppSettings::A10CFT_qc_use},
        {"General", "FilterTypeBrontix", &TAppSettings::FilterTypeBrontix},
        {"General", "ShiftFsForBrontix", &TAppSettings::ShiftFsForBrontix},
        {"General", "BrontixDataInterval", &TAppSettings::BrontixDataInterval},
        {"General", "CPT_Unit_name", &TAppSettings::CPT_Unit_name},
        {"General", "InstrumentDirStr", &TAppSettings::InstrumentDirStr, TKeyUse::kuPath},
        {"General", "LogDir", &TAppSettings::LogDir, TKeyUse::kuPath},
        {"General", "UseSMP", &TAppSettings::UseSMP, TKeyUse::kuReadOnly},
        {"General", "UseTotalForce", &TAppSettings::UseTotalForce},
        {"General", "TotalForceFileName", &TAppSettings::TotalForceFileName, TKeyUse::kuPath},
        {"General", "SMPFileName", &TAppSettings::SMPFileName, TKeyUse::kuPath},
        {"General", "InvertDepthPuls", &TAppSettings::InvertDepthPuls},
        {"General", "CapacityOfTheRig", &TAppSettings::CapacityOfTheRig},
        {"General", "LogFileStoredDays", &TAppSettings::LogFileStoredDays},
        {"General", "CoorSystem", &TAppSettings::CoorSystem},
        {"General", "PositionPPfilter", EnumAccess<&TAppSettings::PositionPPfilter>()},
        {"General", "Standard_ECPT", EnumAccess<&TAppSettings::Standard_ECPT>()},
        {"General", "Standard_MCPT", EnumAccess<&TAppSettings::Standard_MCPT>()},
        {"General", "Standard_ECPT_Other", &TAppSettings::Standard_ECPT_Other},
        {"General", "Standard_MCPT_Other", &TAppSettings::Standard_MCPT_Other},
        {"General", "Criterion_Other", &TAppSettings::OtherStopCriterion},
        {"General", "Saturation_fluid", EnumAccess<&TAppSettings::Saturation_fluid>()},
        {"General", "OtherSaturation_fluid", &TAppSettings::OtherSaturation_fluidStr},
        {"General", "HowStored", EnumAccess<&TAppSettings::HowStored>()},
        {"General", "SMPType", &TAppSettings::SMPType},
        {"General", "SpecialeModuleShiftValue", &TAppSettings::SpecialeModuleShiftValue},
        {"General", "AutoScale", &TAppSettings::AutoScale},
        {"General", "UseFFD", &TAppSettings::UseFFD},
        {"General", "FFDFileName", &TAppSettings::FFDFileName, TKeyUse::kuPath},
        {"General", "Use_U_if_pressent", &TAppSettings::Use_U_if_pressent},
        {"General", "Unit_type", EnumAccess<&TAppSettings::Unit_type>()},
        {"General", "Company executing the test", &TAppSettings::Company_executing},
        {"General", "XMLBoreplanFile", &TAppSettings::XMLBoreplanFile, TKeyUse::kuPath},
        {"General", "Operator", &TAppSettings::CPTOperator},
        {"SMPConst", "EcSpanMeasX", &TAppSettings::EcSpanMeasX},
        {"SMPConst", "EcSpanX", &TAppSettings::EcSpanX},
        {"SMPConst", "Wg_zerox", &TAppSettings::Wg_zerox},
        {"SMPConst", "WgzeroMeasx", &TAppSettings::WgzeroMeasx},
        {"SMPConst", "WgSpanX", &TAppSettings::WgSpanX},
        {"SMPConst", "WgSpanMeasX", &TAppSettings::WgSpanMeasX},
        {"SMPConst", "EcZeroX", &TAppSettings::EcZeroX},
        {"SMPConst", "EcZeroMeasX", &TAppSettings::EcZeroMeasX},
        {"SMPConst", "TempOffX", &TAppSettings::TempOffX},
        {"SMPConst", "FOscX", &TAppSettings::FOscX},
        {"SMPConst", "LserialX", &TAppSettings::LserialX},
        {"SMPConst", "RSerialX", &TAppSettings::RSerialX},
        {"SMPConst", "WgZeroMeasY", &TAppSettings::WgZeroMeasY},
        {"SMPConst", "WgSpanMeasY", &TAppSettings::WgSpanMeasY},
        {"SMPConst", "EcZeroMeasY", &TAppSettings::EcZeroMeasY},
        {"SMPConst", "EcSpamEasY", &TAppSettings::EcSpamEasY},
        {"SMPConst", "RSerialY", &TAppSettings::RSerialY},
        {"SMPConst", "LSerialY", &TAppSettings::LSerialY},
        {"SMPConst", "AnX", &TAppSettings::AnX},
        {"Offset", "qc_OffsetEnabled", &TAppSettings::qc_OffsetEnabled, TKeyUse::kuLoadTrue},
        {"Offset", "fs_OffsetEnabled", &TAppSettings::fs_OffsetEnabled, TKeyUse::kuLoadTrue},
        {"Offset", "u_OffsetEnabled", &TAppSettings::u_OffsetEnabled, TKeyUse::kuLoadTrue},
        {"Offset", "Qst_OffsetEnabled", &TAppSettings::Qst_OffsetEnabled, TKeyUse::kuLoadTrue},
        {"Offset", "Qt_OffsetEnabled", &TAppSettings::Qt_OffsetEnabled, TKeyUse::kuLoadTrue},
        {"ZeroDrift", "qcZeroDrift", &TAppSettings::qcZeroDrift},
        {"ZeroDrift", "qcMZeroDrift", &TAppSettings::qcMZeroDrift},
        {"ZeroDrift", "fsZeroDrift", &TAppSettings::fsZeroDrift},
        {"ZeroDrift", "QtZeroDrift", &TAppSettings::QtZeroDrift},
        {"ZeroDrift", "uZeroDrift", &TAppSettings::uZeroDrift},
        {"ZeroDrift", "qcZeroDriftDuring", &TAppSettings::qcZeroDriftDuring},
        {"ZeroDrift", "qcMZeroDriftDuring", &TAppSettings::qcMZeroDriftDuring},
        {"ZeroDrift", "fsZeroDriftDuring", &TAppSettings::fsZeroDriftDuring},
        {"ZeroDrift", "QtZeroDriftDuring", &TAppSettings::QtZeroDriftDuring},
        {"ZeroDrift", "uZeroDriftDuring", &TAppSettings::uZeroDriftDuring},
        {"Plot", "ColorPlot", &TAppSettings::ColorPlot},
        {"Plot", "LogoBitmapFileName", &TAppSettings::LogoBitmapFileName, TKeyUse::kuPath},
        {"CptChart", "FS_qc_var", &TAppSettings::FS_qc_var},
        {"CptChart", "MS_qc_var", &TAppSettings::MS_qc_var},
        {"CptChart", "FS_fs_var", &TAppSettings::FS_fs_var},
        {"CptChart", "MS_fs_var", &TAppSettings::MS_fs_var},
        {"CptChart", "FS_pp_var", &TAppSettings::FS_pp_var},
        {"CptChart", "MS_pp_var", &TAppSettings::MS_pp_var},
        {"CptChart", "FS_Rf_var", &TAppSettings::FS_Rf_var},
        {"CptChart", "MS_Rf_var", &TAppSettings::MS_Rf_var},
        {"CptChart", "FS_Qt_var", &TAppSettings::FS_Qt_var},
        {"CptChart", "MS_Qt_var", &TAppSettings::MS_Qt_var},
        {"CptChart", "FS_Qst_var", &TAppSettings::FS_Qst_var},
        {"CptChart", "MS_Qst_var", &TAppSettings::MS_Qst_var},
        {"CptChart", "FS_inc_var", &TAppSettings::FS_inc_var},
        {"CptChart", "MS_inc_var", &TAppSettings::MS_inc_var},
        {"CptChart", "FS_Temp_var", &TAppSettings::FS_Temp_var},
        {"CptChart", "MS_Temp_var", &TAppSettings::MS_Temp_var},
        {"CptChart", "FS_FFD1_var", &TAppSettings::FS_FFD1_var},
        {"CptChart", "MS_FFD1_var", &TAppSettings::MS_FFD1_var},
        {"CptChart", "FS_FFD2_var", &TAppSettings::FS_FFD2_var},
        {"CptChart", "MS_FFD2_var", &TAppSettings::MS_FFD2_var},
        {"CptChart", "FS_aux_var", &TAppSettings::FS_aux_var},
        {"CptChart", "MS_aux_var", &TAppSettings::MS_aux_var},
        {"CptChart", "FS_Er_ave_var", &TAppSettings::FS_Er_ave_var},
        {"CptChart", "MS_Er_ave_var", &TAppSettings::MS_Er_ave_var},
        {"CptChart", "FS_conducave_var", &TAppSettings::FS_conducave_var},
        {"CptChart", "MS_conducave_var", &TAppSettings::MS_conducave_var},
        {"CptChart", "DepthInterval", &TAppSettings::DepthInterval},
        {"GEFSettings", "CompanyAddressStr", &TAppSettings::CompanyAddressStr},
        {"GEFSettings", "CompanyLandCode", &TAppSettings::CompanyLandCode},
        {"GEFSettings", "FileOwnerStr", &TAppSettings::FileOwnerStr},
        {"GEFSettings", "ZIDNumber", &TAppSettings::ZIDNumber},
        {"GEFSettings", "XYIDNumber", &TAppSettings::XYIDNumber},
        {"GEFSettings", "AnchoringUsed", &TAppSettings::AnchoringUsed},
        {"GEFSettings", "OwnRefLevel", &TAppSettings::OwnRefLevelValueStr},
        {"GEFSettings", "OwnCoorSystem", &TAppSettings::OwnCoorSysValueStr},
        {"GEFSettings", "UseXYCoor", &TAppSettings::UseXYCoor},
        {"GEFSettings", "CoorEastWest", &TAppSettings::CoorEastWest, TKeyUse::kuDefaultCurrent},
        {"GEFSettings", "CoorNorthSouth", &TAppSettings::CoorNorthSouth, TKeyUse::kuDefaultCurrent},
        {"EMail", "EMail_FromAddress", &TAppSettings::EMail_FromAddress},
        {"EMail", "EMail_ToAddress", &TAppSettings::EMail_ToAddress},
        {"EMail", "EMail_SMPT", &TAppSettings::EMail_SMPT},
        {"EMail", "EMail_AccountName", &TAppSettings::EMail_AccountName},
        {"EMail", "EMail_DefaultSubject", &TAppSettings::EMail_DefaultSubject},
        {"EMail", "EMail_Name", &TAppSettings::EMail_Name},
    });
    // The reference stays valid until the program ends, because the array is static.
    return keys;
}

} // namespace

// The span covers every table entry and points into the static array, so it never dangles; callers
// get read-only access to the entries.
std::span<const TSettingKey> SettingKeys() {
    return Keys();
}

} // namespace terravox
