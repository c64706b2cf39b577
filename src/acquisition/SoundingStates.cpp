/*
 * Gives each procedure state its code name and sends every state change through one door that
 * tells its observers. SoundingStateName looks the name up in a table laid out in the enum's
 * order. The door stores the new state and then calls each observer, in the order added, with the
 * old and the new value. IsSavingAtEndOfTest relies on that order by testing a range.
 */
#include "acquisition/SoundingStates.h"

#include <array>
#include <cstddef>
#include <utility>

namespace terravox {

namespace {

// clang-format off
constexpr std::array<std::string_view, EnumCount<TSoundingStates>> kStateNames{
    "sdIdle", "sdInfo", "sdStopComBeforeFullScaleCounts", "sdCheckIfThereIsDataNow",
    "sdCheckbautrate9600", "sdCheckbautrate115200", "sdGetFullScaleCounts",
    "sdStartZeroValuesBeforeTest", "sdZeroValues", "sdZeroCalStart", "sdZeroCal", "sdStarted",
    "sdStartPP", "sdPP", "sdDepthReached", "sdWaitForPullingRots", "sdZeroValuesEnd",
    "sdInfoAfter", "sdSaveData_atEnd", "sd_stop_hardware_at_end", "sdSaveData_at_End_O_File",
    "sdSaveData_atEnd_TVO", "sdSaveData_atEnd_GEF", "sdSaveData_atEnd_BRX",
    "sd_WriteCptInTodayLog", "sd_WriteDailyReport", "sd_WriteTotalMetersAndZerValNewCalFile",
    "sd_SaveSettingssdEnd_of_CPT", "sdEnd", "sd_CopyInfoToCurrentCpt", "sdCommCheck",
    "sdDigitiserDirect", "sdCheckBaudrate", "sdFileOpend"};
// clang-format on

} // namespace

std::string_view SoundingStateName(TSoundingStates state) {
    // The enum's underlying value is the table index, so the table must list the names in exactly
    // the enum's order; e.g. sdStarted, the twelfth enumerator, has index 11.
    const auto index = static_cast<std::size_t>(state);
    // A value cast from outside the enum's range falls past the table and gets "?" instead of an
    // entry.
    return index < kStateNames.size() ? kStateNames[index] : std::string_view("?");
}

void TSoundingStateDoor::SetSoundingState(TSoundingStates state) {
    if (state == FState)
        return;
    // The new state is stored before any observer runs, so an observer reading State() sees the
    // state it was told about.
    const TSoundingStates from = std::exchange(FState, state);
    for (const TSoundingStateObserver& observer : FObservers)
        observer(from, state);
}

void TSoundingStateDoor::AddObserver(TSoundingStateObserver observer) {
    // An empty function is never stored, so the loop in SetSoundingState never calls an empty
    // std::function, which would throw std::bad_function_call.
    if (observer)
        FObservers.push_back(std::move(observer));
}

bool IsSavingAtEndOfTest(TSoundingStates state) {
    // This is a range over the enum from sdSaveData_atEnd to sd_CopyInfoToCurrentCpt, and it takes
    // in sdEnd; reordering the enum changes what counts as saving.
    return state >= TSoundingStates::sdSaveData_atEnd &&
           state <= TSoundingStates::sd_CopyInfoToCurrentCpt;
}

} // namespace terravox
