#pragma once

// The limit alarms of a running sounding: which quantity is over the limit of
// the cone or the rig, the beep, and the logger's alarm valve output.

#include <string>

namespace terravox {

class TDigitiserHiddenForm;
class TProcessContext;
class TSignal;
struct TAppSettings;

// The loudspeaker: a tone of a given frequency and duration.
class IBeeper {
public:
    virtual ~IBeeper() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// One alarm group.
struct TAlarm {
    bool Active = false;
};

class TAlarms {
public:
    // Lines between two beeps of a lasting alarm: once a second at 100 ms lines.
    static constexpr int BeepEveryLines = 10;
    static constexpr int BeepFrequencyHz = 1000;
    static constexpr int BeepDurationMs = 100;

    // All must outlive the alarms.
    TAlarms(TDigitiserHiddenForm& link, TAppSettings& settings, TProcessContext& context,
            IBeeper& beeper)
        : FLink(link), FSettings(settings), FContext(context), FBeeper(beeper) {}

    // Start of recording: no alarm, valve off and the logger's counter restarted.
    void InitAlarms();

    // A data line is judged on its own: every group starts inactive and any
    // signal of the group over its limit raises it.
    void ClearActiveFlags();

    // One check each for a live value; true when the value is over its limit
    // (or the limit is unknown), which also raises the group. `value1` is the
    // signal's first count of the line.
    bool CheckFor_qc_alarm(const TSignal& signal, double qc);
    bool CheckFor_fs_alarm(const TSignal& signal, double value1);
    bool CheckFor_pp_alarm(const TSignal& signal, double u);
    bool CheckFor_incl_alarm(const TSignal& signal, double value);
    bool CheckFor_Qt_alarm(const TSignal& signal, double value);
    bool CheckFor_Qst_alarm(const TSignal& signal, double value);
    bool CheckFor_Qt_Hydr_alarm(const TSignal& signal, double value);
    bool CheckFor_Temperture_alarm(const TSignal& signal, double value);

    // What a panel turned red by `signal`'s check says: the limit passed,
    // with its unit as the check compares it, or that the limit is unknown.
    // Empty for a signal no check looks at.
    std::string LimitText(const TSignal& signal) const;

    // After the checks of a line: beep, valve and AlarmActive.
    void SetResetAlarmValve();
    // The alarm beep.
    void AlarmSound();

    bool AnyGroupActive() const;

    TAlarm qc_alarm;
    TAlarm fs_alarm;
    TAlarm pp_alarm;
    TAlarm incl_alarm;
    TAlarm qt_alarm;
    TAlarm qst_alarm;
    TAlarm qt_Hydr_alarm;
    TAlarm Temperature_alarm;

    // The valve was switched on (or would have been, with the valve disabled)
    // and not yet off.
    bool AlarmActive = false;
    // Lines until the next beep.
    int AlarmTickCount = 0;

private:
    static bool Raise(TAlarm& group, bool over);

    TDigitiserHiddenForm& FLink;
    TAppSettings& FSettings;
    TProcessContext& FContext;
    IBeeper& FBeeper;
};

} // namespace terravox
