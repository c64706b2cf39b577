#pragma once

#include "base/EnumTraits.h"

#include <string_view>

namespace terravox {

// The procedure state of a test. Every acquisition step reads it to decide
// what a logger line, a tick or a command means; some checks use ranges, so
// the order is binding.
// clang-format off
enum class TSoundingStates {
    sdIdle, sdInfo, sdStopComBeforeFullScaleCounts, sdCheckIfThereIsDataNow,
    sdCheckbautrate9600, sdCheckbautrate115200, sdGetFullScaleCounts,
    sdStartZeroValuesBeforeTest, sdZeroValues, sdZeroCalStart, sdZeroCal, sdStarted, sdStartPP,
    sdPP, sdDepthReached, sdWaitForPullingRots, sdZeroValuesEnd, sdInfoAfter, sdSaveData_atEnd,
    sd_stop_hardware_at_end, sdSaveData_at_End_O_File, sdSaveData_atEnd_TVO,
    sdSaveData_atEnd_GEF, sdSaveData_atEnd_BRX, sd_WriteCptInTodayLog, sd_WriteDailyReport,
    sd_WriteTotalMetersAndZerValNewCalFile, sd_SaveSettingssdEnd_of_CPT, sdEnd,
    sd_CopyInfoToCurrentCpt, sdCommCheck, sdDigitiserDirect, sdCheckBaudrate, sdFileOpend
};
TERRAVOX_ENUM_COUNT(TSoundingStates, sdFileOpend, 34);
// clang-format on

// The code name of a state ("sdStarted"); "?" for a value outside the list.
std::string_view SoundingStateName(TSoundingStates state);

} // namespace terravox
