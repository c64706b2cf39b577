/*
 * Gives each section and key of the sounding file one spelling as an inline constexpr const char*,
 * so every translation unit that includes it sees the same definition and the writer and reader
 * cannot drift apart. The strings are the exact text stored in the file, with spaces in some names
 * and underscores in others. Changing one changes which entry a file already on disk answers to.
 */
#pragma once

// The section and key names of the own sounding file (.TVO), shared by its
// writer, its reader and their tests.

namespace terravox::tvo {

// Sections
inline constexpr const char* General = "General";
// The space is part of the section name: the file store's SameName trims only the ends and ignores
// case, so "test info" matches this but "Test  info" with two spaces does not.
inline constexpr const char* TestInfo = "Test info";
inline constexpr const char* Project = "Project";
// The three zero-shift sections share the Zeroshifts_ prefix and the _mV suffix; both are part of
// each name, so a lookup needs the full text, suffix included.
inline constexpr const char* ZeroBefore = "Zeroshifts_before_penetration_mV";
inline constexpr const char* ZeroAfter = "Zeroshifts_after_penetration_mV";
inline constexpr const char* ZeroDrift = "Zeroshifts_drift_during_test_mV";
inline constexpr const char* Data = "Data";
inline constexpr const char* Ppdt = "PPDT";
inline constexpr const char* Instrument = "Instrument";

// Keys
inline constexpr const char* AnchoringUsed = "Anchoring used";
inline constexpr const char* AngleBetweenGPSAntennasAndTowerPosition =
    "AngleBetweenGPS_antennas_and_tower_position";
inline constexpr const char* ApplicationClass = "Application class";
// The keys below are sorted by constant name in byte order, upper case before lower, which is why
// CPTUnitName stands before CapacityOfTheRig; a new key keeps that order.
inline constexpr const char* CPTUnitName = "CPT_Unit_name";
inline constexpr const char* CapacityOfTheRig = "Capacity of the rig";
inline constexpr const char* CapacityOfTheTest = "Capacity of the test";
inline constexpr const char* CasingLength = "Casing length";
inline constexpr const char* CasingUsed = "Casing used";
inline constexpr const char* Ch3 = "ch3";
inline constexpr const char* Client = "Client";
inline constexpr const char* ClientRepresentative = "Client_representative";
inline constexpr const char* ClientTestNumber = "Client_Test_Number";
inline constexpr const char* CompanyExecutingTheTest = "Company executing the test";
inline constexpr const char* CoorEW = "Coor_E_W";
inline constexpr const char* CoorEWMasterGPSAntenna = "Coor_E_W_master_GPS_antenna";
inline constexpr const char* CoorNS = "Coor_N_S";
inline constexpr const char* CoorNSMasterGPSAntenna = "Coor_N_S_master_GPS_antenna";
inline constexpr const char* CoorSystem = "Coor_system";
inline constexpr const char* Count = "Count";
inline constexpr const char* Date = "Date";
inline constexpr const char* DepthOfPredrillingOrTrenchingDepth =
    "Depth of predrilling or trenching depth";
inline constexpr const char* DepthToTheGroundwaterTable = "Depth to the groundwater table";
inline constexpr const char* DistanceTowerGPSAnntena = "DistanceTowerGPSAnntena";
inline constexpr const char* DoesTheConeComplyAsToDimensionsAndSeals =
    "Does the cone comply as to dimensions and seals";
inline constexpr const char* EndOfTestTime = "End_of_Test_Time";
inline constexpr const char* Format = "Format";
inline constexpr const char* FrictionReducerUsed = "Friction reducer used";
inline constexpr const char* GPSGGAStr = "GPS_GGA_str";
inline constexpr const char* GPSHDTStr = "GPS_HDT_str";
inline constexpr const char* GroundLevel = "Ground_level";
inline constexpr const char* Length = "Length";
inline constexpr const char* LocalGridXOffset = "LocalGrid_X_Offset";
inline constexpr const char* LocalGridYOffset = "LocalGrid_Y_Offset";
inline constexpr const char* Location = "Location";
inline constexpr const char* MethodOfBackFillingTheHole = "Method of back filling the hole";
inline constexpr const char* ObservationsDoneInTheTest = "Observations done in the test";
inline constexpr const char* Operator = "Operator";
inline constexpr const char* OwnCoor = "Own_coor";
inline constexpr const char* OwnRefLevel = "Own_ref_level";
inline constexpr const char* ParticularsOrDeviationsFromTheStandard =
    "Particulars or deviations from the standard";
inline constexpr const char* PositionOfPorePressureFilter = "Position of pore pressure filter";
inline constexpr const char* PredrillingOrTrenchingType = "Predrilling or trenching type";
inline constexpr const char* ProjectName = "Project_name";
inline constexpr const char* ProjectNumber = "Project_number";
inline constexpr const char* ReactionForce = "Reaction force";
inline constexpr const char* ReactionForceOther = "Reaction force other";
inline constexpr const char* RefLevel = "Ref_Level";
// Equals the literal the file store uses for the tail's last line: the store moves this key out of
// its model and writes it after everything else, so this value and the store's literal must change
// together.
inline constexpr const char* Samples = "Samples";
inline constexpr const char* SaturationFluid = "Saturation_fluid";
inline constexpr const char* SerialNumber = "SerialNumber";
inline constexpr const char* SoftwareVersion = "Software_version";
inline constexpr const char* Standard = "Standard";
inline constexpr const char* StartDepthRelativeToGroundSurface =
    "Start_depth_relative_to_ground_surface";
inline constexpr const char* StartTime = "Start_time";
inline constexpr const char* StopCriteria = "Stop_criteria";
inline constexpr const char* TestNumber = "Test_number";
inline constexpr const char* TestType = "Test type";
inline constexpr const char* TimeAtPenetrationDepth = "Time_at_penetration_depth";
inline constexpr const char* UnitType = "Unit_type";
// Prefixes of the numbered lines of a text list ("... line1", "... line2").
inline constexpr const char* DescriptionLine = "Description of CPT test line";
// Kept apart from the sorted keys because, like DescriptionLine, it is never a whole key on its
// own.
inline constexpr const char* RemarksBeforehandLine = "Remarks Beforehand line";

} // namespace terravox::tvo
