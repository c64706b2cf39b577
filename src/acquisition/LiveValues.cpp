/*
 * Turns one data line of the running test into the texts, colours, tooltips and compass position
 * of the sounding window, and runs the limit checks on the same values. ShowLiveValues hands each
 * line to ShowDigitiserValueUnderChart for the active sounding. That method computes each signal's
 * engineering value and passes it to ShowValue for the panel text and to CheckValue for the alarm
 * check. Both collect their results in a per-line TLineState, and panels and compass are written
 * only after every signal of the line is done. Without a view, nothing is written but the checks
 * and the alarm valve still run.
 */
#include "acquisition/LiveValues.h"

#include "acquisition/alarm.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <array>
#include <cstddef>
#include <optional>

namespace terravox {

using I = TSignalIdent;
using P = TLiveValuePanel;

namespace {

// These panels only get appended text, so they are emptied at the start of each line when UseSMP
// is off; otherwise the values of earlier lines would stay in front of the new ones.
constexpr std::array<P, 3> SecondPagePanels{P::MagxValuePanel, P::MAGYValuePanel,
                                            P::MAGZValuePanel};

} // namespace

// What one line collects before the panels are coloured and the compass set.
struct TLiveValues::TLineState {
    // Per panel: none when no check ran for it, else whether any was over.
    std::array<std::optional<bool>, EnumCount<TLiveValuePanel>> PanelAlarm{};
    // Per panel: the limit passed by the first signal over it.
    std::array<std::string, EnumCount<TLiveValuePanel>> PanelHint{};
    // Set only when the line yields an i_x value; without it the compass is left where it was,
    // while a missing i_y counts as 0.
    std::optional<double> ix;
    double iy = 0.0;
    // Found before any signal is shown, so the temperature panel keeps the Qt Hydr. text whatever
    // the order of the signal list.
    bool HasQtHydr = false;
};

// Lines that arrive while no sounding is active are dropped.
void TLiveValues::ShowLiveValues(std::string_view line) {
    if (FSounding != nullptr)
        ShowDigitiserValueUnderChart(line, *FSounding);
}

void TLiveValues::ShowDigitiserValueUnderChart(std::string_view ValueStr, TCpt& ACpt) {
    if (!FSettings.UseSMP)
        for (const P panel : SecondPagePanels)
            SetText(panel, "");

    TLineState state;
    state.HasQtHydr = ACpt.getSignal(I::Qt_Hydr) != nullptr;
    // A group is over its limit when any of its signals is, so each line
    // starts from no alarm.
    FAlarms.ClearActiveFlags();

    for (const auto& signal : ACpt.SignalList()) {
        if (!HasLiveValue(signal->SignalIdent))
            continue;
        // The signal's channel picks a field of the line; the field just before it (p - 1) is read
        // as the second raw value that CalcEngValue takes.
        const int p = ChannelIDToDataStringPos(signal->SignalSource);
        auto value1 = static_cast<double>(GetValueFromDigitiserLine(ValueStr, p));
        auto value2 = static_cast<double>(GetValueFromDigitiserLine(ValueStr, p - 1));
        double value = 0.0;
        try {
            // Zero-corrected like the stored samples, so the value under a
            // chart is the one drawn in it and the limits apply to the load
            // on the cone, not to the unloaded cone's offset.
            value = signal->CalcEngValue(value1, value2, ACpt.PenetrationLength, ACpt.Depth, true,
                                         true);
        } catch (const TArithmeticError& error) {
            // A value that cannot be computed is neither shown nor checked;
            // the other signals of the line still are.
            FContext.Diagnostics().Exception(
                TDiagnosticLevel::dlWarning,
                GetSignalName(signal->SignalIdent) + ": live value not shown", error);
            continue;
        }
        ShowValue(*signal, value, state);
        // The raw first value goes along too, because the fs check tests it instead of the
        // computed value.
        CheckValue(*signal, value, value1, state);
        // Grows only upward: a line with a lower or failed value leaves the recorded maximum
        // unchanged.
        if (value > signal->AbsMaxMeasuredValue)
            signal->AbsMaxMeasuredValue = value;
    }

    if (FView != nullptr) {
        // The X inclination moves the dot along the compass axis labelled X.
        if (state.ix)
            FView->SetCompassPosition(*state.ix, state.iy,
                                      Is_it_a_Magnetometer(&ACpt) || FSettings.UseSMP);
        // A panel that no signal checked this line stays nullopt and keeps its colour and hint. A
        // checked panel turns red or white, and its hint is empty when no signal was over, which
        // clears the tooltip.
        for (std::size_t i = 0; i < state.PanelAlarm.size(); ++i) {
            if (!state.PanelAlarm[i])
                continue;
            FView->SetPanelColor(static_cast<P>(i),
                                 *state.PanelAlarm[i] ? colors::Red : colors::White);
            FView->SetPanelHint(static_cast<P>(i), state.PanelHint[i]);
        }
    }
    // Runs once per line, after every check of the line has set its active flags.
    FAlarms.SetResetAlarmValve();
}

void TLiveValues::ShowValue(const TSignal& signal, double value, TLineState& state) {
    const std::string text = MyFormatFloatToStr(signal.FormatId, value, FContext.DecimalSeparator);
    switch (signal.SignalIdent) {
    case I::qc:
    case I::qc_a:
        SetText(P::QcValuePanel, tr("qc: ") + text + tr(" MPa"));
        SetText(P::QcValueInMagPanel, tr("qc: ") + text + tr(" MPa"));
        break;
    case I::Qt_Hydr:
        SetText(P::TemperaturePanel, tr("Qt Hydr.:") + " " + text + tr(" kN"));
        break;
    case I::fs_a:
    case I::fs:
    case I::fs_SubCone:
        SetText(P::FsValuePanel, tr("fs: ") + text + tr(" MPa"));
        break;
    case I::Rf:
        SetText(P::RfValuePanel, tr("Rf: ") + text + tr(" %"));
        break;
    case I::u1:
    case I::u2:
    case I::u3:
        SetText(P::UValuePanel, tr("u: ") + text + tr(" MPa"));
        break;
    case I::Temperature:
        // With a Qt_Hydr signal on the sounding, its text owns this panel, so the temperature is
        // not shown there.
        if (!state.HasQtHydr)
            SetText(P::TemperaturePanel, tr("T:") + " " + text + tr(" °C"));
        break;
    case I::Qst:
        SetText(P::FsValuePanel, tr("Qst: ") + text + tr(" kN"));
        break;
    case I::i_res:
        SetText(P::IresValuePanel, tr("I: ") + text + tr(" °"));
        break;
    case I::i_x:
        state.ix = value;
        break;
    case I::i_y:
        state.iy = value;
        break;
    case I::EC_TVX_EC:
        AppendText(P::MagxValuePanel, tr("EC: ") + Fixed(value, 6) + tr(" S/m "));
        break;
    case I::EC_TVX_T:
        AppendText(P::MAGYValuePanel, tr("T: ") + Fixed(value, 1) + tr("C° "));
        break;
    case I::MagX:
        AppendText(P::MagxValuePanel, tr("X: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::MagY:
        AppendText(P::MAGYValuePanel, tr("Y: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::MagZ:
        AppendText(P::MAGZValuePanel, tr("Z: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::MagX2:
        AppendText(P::MagxValuePanel, tr("X2: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::MagY2:
        AppendText(P::MAGYValuePanel, tr("Y2: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::MagZ2:
        AppendText(P::MAGZValuePanel, tr("Z2: ") + Fixed(value, 4) + tr(" µT "));
        break;
    case I::Gamma_count:
        // Replaces the panel's whole text rather than appending, so it also removes the
        // magnetometer values already added for this line.
        SetText(P::MagxValuePanel, Fixed(value, 0));
        break;
    default:
        break;
    }
}

void TLiveValues::CheckValue(const TSignal& signal, double value, double value1,
                             TLineState& state) {
    // Over flags are ORed per panel, and only the first over signal supplies the hint. Example: u1
    // under and then u2 over gives value_or(false) || false = false, then false || true = true,
    // and the hint names u2's limit.
    auto mark = [this, &state, &signal](P panel, bool over) {
        const auto i = static_cast<std::size_t>(panel);
        state.PanelAlarm[i] = state.PanelAlarm[i].value_or(false) || over;
        if (over && state.PanelHint[i].empty())
            state.PanelHint[i] = FAlarms.LimitText(signal);
    };
    switch (signal.SignalIdent) {
    case I::qc:
    case I::qc_a:
        mark(P::QcValuePanel, FAlarms.CheckFor_qc_alarm(signal, value));
        break;
    case I::fs:
    case I::fs_SubCone:
        mark(P::FsValuePanel, FAlarms.CheckFor_fs_alarm(signal, value1));
        break;
    case I::u1:
    case I::u2:
    case I::u3:
        mark(P::UValuePanel, FAlarms.CheckFor_pp_alarm(signal, value));
        break;
    case I::i_res:
        mark(P::IresValuePanel, FAlarms.CheckFor_incl_alarm(signal, value));
        break;
    case I::Qt_a:
    case I::Qt:
        // Qt, Qt_Hydr and Temperature are checked but not marked, so their checks colour no panel.
        FAlarms.CheckFor_Qt_alarm(signal, value);
        break;
    case I::Qst:
        mark(P::FsValuePanel, FAlarms.CheckFor_Qst_alarm(signal, value));
        break;
    case I::Qt_Hydr:
        FAlarms.CheckFor_Qt_Hydr_alarm(signal, value);
        break;
    case I::Temperature:
        FAlarms.CheckFor_Temperture_alarm(signal, value);
        break;
    default:
        break;
    }
}

void TLiveValues::SetText(TLiveValuePanel panel, const std::string& text) {
    if (FView != nullptr)
        FView->SetPanelText(panel, text);
}

void TLiveValues::AppendText(TLiveValuePanel panel, const std::string& text) {
    if (FView != nullptr)
        FView->AppendPanelText(panel, text);
}

// Fixed notation with the context's decimal separator; `decimals` sets the digits after the mark,
// for example 4 for the magnetometer values.
std::string TLiveValues::Fixed(double value, int decimals) const {
    return FloatToStrF(value, TFloatFormat::ffFixed, 15, decimals, FContext.DecimalSeparator);
}

} // namespace terravox
