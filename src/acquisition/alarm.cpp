/*
 * Decides, for each data line, which alarm groups are over their limits, and drives the beep and
 * the logger's alarm valve from that. ClearActiveFlags resets the eight groups. Each CheckFor_
 * call compares one live value with the signal's MaxValue, scaled for qc, fs and u, and raises its
 * group through Raise. SetResetAlarmValve then acts on AnyGroupActive. LimitText builds the panel
 * message with the same scaling as the checks, and InitAlarms restarts everything when recording
 * starts.
 */
#include "acquisition/alarm.h"

#include "acquisition/DigitiserHiddenFrm.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

namespace terravox {

namespace {

// Only a single-channel calibration yields a channel calibration; any other calibration kind, or
// none, gives nullptr.
const TChannelCal* SingleChannelCal(const TSignal& signal) {
    const auto* single = dynamic_cast<const TChanCal*>(signal.CalDataPoint());
    return single != nullptr ? single->ChannelCal.Get() : nullptr;
}

// The sleeve's calibration: its own channel, or the second channel of a
// subtraction calibration.
const TChannelCal* SleeveCal(const TSignal& signal) {
    if (const TChannelCal* single = SingleChannelCal(signal))
        return single;
    const auto* subfs = dynamic_cast<const TChanSubfsCal*>(signal.CalDataPoint());
    return subfs != nullptr ? subfs->Channel2Cal.Get() : nullptr;
}

double Limit(const TSignal& signal) {
    return static_cast<double>(signal.MaxValue);
}

} // namespace

// Never clears a group: a later signal under its limit leaves a group raised by an earlier signal
// of the same line, so only ClearActiveFlags lowers it.
bool TAlarms::Raise(TAlarm& group, bool over) {
    if (over)
        group.Active = true;
    return over;
}

void TAlarms::ClearActiveFlags() {
    for (TAlarm* group : {&qc_alarm, &fs_alarm, &pp_alarm, &incl_alarm, &qt_alarm, &qst_alarm,
                          &qt_Hydr_alarm, &Temperature_alarm})
        group->Active = false;
}

bool TAlarms::AnyGroupActive() const {
    return qc_alarm.Active || fs_alarm.Active || pp_alarm.Active || incl_alarm.Active ||
           qt_alarm.Active || qst_alarm.Active || qt_Hydr_alarm.Active || Temperature_alarm.Active;
}

void TAlarms::InitAlarms() {
    ClearActiveFlags();
    AlarmActive = false;
    AlarmTickCount = 0;
    FLink.ResetAlarmValveResetCounter();
}

bool TAlarms::CheckFor_qc_alarm(const TSignal& signal, double qc) {
    // The cone's maximum load in kN over the tip area in cm² is the limit in
    // MPa. Without a usable calibration the limit is unknown, which is
    // reported as an alarm rather than trusted.
    const TChannelCal* K = SingleChannelCal(signal);
    if (K == nullptr || !(K->Area > 0.0))
        return Raise(qc_alarm, true);
    // With MaxValue 100 kN and Area 10 cm² the limit is 100 * 10 / 10 = 100 MPa; qc of 100.5
    // raises the alarm, while exactly 100 does not.
    return Raise(qc_alarm, qc - Limit(signal) * 10.0 / K->Area > 0.0);
}

bool TAlarms::CheckFor_fs_alarm(const TSignal& signal, double value1) {
    // The sleeve load in kN straight from the counts, against the limit in kN.
    const TChannelCal* K = SleeveCal(signal);
    const double C = FContext.CountsTo_mV;
    if (K == nullptr || K->CalValue == 0.0 || C == 0.0)
        return Raise(fs_alarm, true);
    // Counts become mV, mV become a fraction of the calibration value, and that fraction times
    // Load gives kN. For example, 400 counts with C 2, CalValue 10 and Load 5 give 400 / 2 / 10 *
    // 5 = 100 kN.
    return Raise(fs_alarm, value1 / C / K->CalValue * K->Load - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_pp_alarm(const TSignal& signal, double u) {
    // u in MPa, the limit in bar.
    return Raise(pp_alarm, u * 10.0 - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_incl_alarm(const TSignal& signal, double value) {
    // This check and the ones after it compare value and limit unscaled, so value must already be
    // in the limit's unit; equality never raises.
    return Raise(incl_alarm, value - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_Qt_alarm(const TSignal& signal, double value) {
    return Raise(qt_alarm, value - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_Qst_alarm(const TSignal& signal, double value) {
    return Raise(qst_alarm, value - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_Qt_Hydr_alarm(const TSignal& signal, double value) {
    return Raise(qt_Hydr_alarm, value - Limit(signal) > 0.0);
}

bool TAlarms::CheckFor_Temperture_alarm(const TSignal& signal, double value) {
    return Raise(Temperature_alarm, value - Limit(signal) > 0.0);
}

std::string TAlarms::LimitText(const TSignal& signal) const {
    // Four significant digits in general format, with the process context's decimal separator.
    const auto number = [this](double value) {
        return FloatToStrF(value, TFloatFormat::ffGeneral, 4, 0, FContext.DecimalSeparator);
    };
    const auto over = [&number](const char* what, double limit, const std::string& unit) {
        return tr(what) + " " + number(limit) + " " + unit + ".";
    };
    switch (signal.SignalIdent) {
    case TSignalIdent::qc:
    case TSignalIdent::qc_a: {
        const TChannelCal* K = SingleChannelCal(signal);
        if (K == nullptr || !(K->Area > 0.0))
            return tr("Alarm: the qc limit is unknown, the channel has no calibration.");
        return over("Alarm: qc is over its limit of", Limit(signal) * 10.0 / K->Area, tr("MPa"));
    }
    case TSignalIdent::fs:
    case TSignalIdent::fs_SubCone: {
        // Uses the same guards as CheckFor_fs_alarm, so an fs panel turned red by an unknown limit
        // gets the matching message.
        const TChannelCal* K = SleeveCal(signal);
        if (K == nullptr || K->CalValue == 0.0 || FContext.CountsTo_mV == 0.0)
            return tr("Alarm: the sleeve load limit is unknown, the channel has no calibration.");
        return over("Alarm: the sleeve load is over its limit of", Limit(signal), tr("kN"));
    }
    case TSignalIdent::u1:
    case TSignalIdent::u2:
    case TSignalIdent::u3:
        // The limit is kept in bar; the panel shows u in MPa.
        return over("Alarm: u is over its limit of", Limit(signal),
                    tr("bar") + " (" + number(Limit(signal) / 10.0) + " " + tr("MPa") + ")");
    case TSignalIdent::i_res:
        return over("Alarm: the inclination is over its limit of", Limit(signal), "\u00b0");
    case TSignalIdent::Qst:
        return over("Alarm: Qst is over its limit of", Limit(signal), tr("kN"));
    case TSignalIdent::Qt:
    case TSignalIdent::Qt_a:
        return over("Alarm: Qt is over its limit of", Limit(signal), tr("kN"));
    case TSignalIdent::Qt_Hydr:
        return over("Alarm: Qt Hydr. is over its limit of", Limit(signal), tr("kN"));
    case TSignalIdent::Temperature:
        return over("Alarm: the temperature is over its limit of", Limit(signal), "\u00b0C");
    // Signals with no check get an empty text.
    default:
        return {};
    }
}

void TAlarms::AlarmSound() {
    FBeeper.Beep(BeepFrequencyHz, BeepDurationMs);
}

void TAlarms::SetResetAlarmValve() {
    if (AnyGroupActive()) {
        if (FSettings.AlarmSound) {
            // After InitAlarms, or after an alarm ends, the count is 0, so the first line of an
            // alarm beeps at once. The count is then set to 10 and drops to 9 in the same call,
            // and the tenth line after that beeps again.
            if (AlarmTickCount == 0) {
                AlarmSound();
                AlarmTickCount = BeepEveryLines;
            }
            if (AlarmTickCount > 0)
                --AlarmTickCount;
        }
        // The valve is switched only on the change into alarm. AlarmActive is set even with the
        // valve disabled, so a lasting alarm never switches it again.
        if (FSettings.AlarmEnabled && !AlarmActive)
            FLink.SetAlarmValve();
        AlarmActive = true;
    } else if (AlarmActive) {
        AlarmTickCount = 0;
        FLink.ResetAlarmValve();
        AlarmActive = false;
    }
}

} // namespace terravox
