#pragma once

#include "base/EnumTraits.h"

#include <functional>
#include <string_view>
#include <vector>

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

// Told of every change of the state, in order, after it took effect. An
// observer must not change the state itself.
using TSoundingStateObserver = std::function<void(TSoundingStates from, TSoundingStates to)>;

// The one door through which the procedure's state changes: the procedure
// owns it and hands it to the parts that step the state on, so the program's
// log, the headless report and the tests see every transition and nothing
// has to poll for one.
class TSoundingStateDoor {
public:
    explicit TSoundingStateDoor(TSoundingStates initial = TSoundingStates::sdIdle)
        : FState(initial) {}

    TSoundingStates State() const { return FState; }
    // Setting the state it already has is no transition and tells nobody.
    void SetSoundingState(TSoundingStates state);
    void AddObserver(TSoundingStateObserver observer);

private:
    TSoundingStates FState = TSoundingStates::sdIdle;
    std::vector<TSoundingStateObserver> FObservers;
};

// The steps after the comments on the test that write its files, logs and
// settings, one per tick, while the commands stay disabled.
bool IsSavingAtEndOfTest(TSoundingStates state);

} // namespace terravox
