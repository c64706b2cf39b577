/*
 * Adds a sounding's derived signals and offers nullptr-tolerant wrappers around signal-list
 * queries. Each Add function fills a TDerivedSignal record, and AddDerived builds a signal on the
 * sounding's context, copies the record in and hands it to the sounding's AddSignal; the caller
 * then adjusts the chart range and zero-correction switches.
 * SetDispGraphPosAndCreateSecundarySignals drives this. It reads the flags from the measured
 * signals first, adds the derived signals in a fixed order and finally points every signal at the
 * sounding's list, so it must run after the measured signals are in. The remaining functions
 * forward to list-level functions of the same name after a nullptr check.
 */
#include "model/SignalSetBuilder.h"

#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/ProcessContext.h"
#include "model/SignalDisplayValues.h"

#include <memory>

namespace terravox {

namespace {

using I = TSignalIdent;
using S = TSignalSource;
using M = TCalcMethod;

// What a derived signal sets beyond a new signal's initial values.
struct TDerivedSignal {
    I Ident;
    S Source;
    M Method;
    // Copied to the signal's Store flag: true for depth and sample time, false for the others
    // built here.
    bool Store;
    TFormatId Format;
    TColor Color;
    std::string Title;
};

// Only the record's fields are set; everything else keeps TSignal's initial values, such as a 0 to
// 20 chart and MaxValue 0, until the caller changes it.
TSignal& AddDerived(TCpt& sounding, const TDerivedSignal& d) {
    auto signal = std::make_unique<TSignal>(sounding.Context());
    signal->SignalIdent = d.Ident;
    signal->SignalSource = d.Source;
    signal->CalcMethod = d.Method;
    signal->Store = d.Store;
    signal->FormatId = d.Format;
    signal->Color = d.Color;
    signal->SignalUnitStr = d.Title;
    // Ownership passes to the sounding; callers adjust the signal through the reference it
    // returns.
    return sounding.AddSignal(std::move(signal));
}

void SetChartScale(TSignal& signal, float minChart, float maxChart) {
    signal.MinChart = minChart;
    signal.MaxChart = maxChart;
}

// The three magnetometer differences share this setup: source chNA, method calcm1007, not stored,
// chart -100 to 100.
TSignal& AddMagDif(TCpt& sounding, I ident, const char* title) {
    TSignal& s = AddDerived(
        sounding, {ident, S::chNA, M::calcm1007, false, TFormatId::fi6_2, colors::Black, title});
    SetChartScale(s, -100.0f, 100.0f);
    return s;
}

} // namespace

TSignal& AddRfsignal(TCpt& sounding, const TAppSettings& settings) {
    TSignal& s = AddDerived(
        sounding, {I::Rf, S::ch2, M::calcm104, false, TFormatId::fi6_2, colors::Black, "Rf [%]"});
    SetChartScale(s, 0.0f, 10.0f);
    // Value 1 follows fs_OffsetEnabled and value 2 qc_OffsetEnabled.
    s.ZeroCorValue1 = settings.fs_OffsetEnabled;
    s.ZeroCorValue2 = settings.qc_OffsetEnabled;
    return s;
}

TSignal& AddQtSignal(TCpt& sounding, const TAppSettings& settings) {
    // Looked up before adding, so MaxValue copies Qst's when there is one; otherwise it is 200.
    const TSignal* qst = sounding.getSignal(I::Qst);
    TSignal& s = AddDerived(sounding, {I::Qt, S::ch2, M::calcm110, false, TFormatId::fi6_1,
                                       colors::Green, "Qt Mech. [kN]"});
    SetChartScale(s, 0.0f, 200.0f);
    s.MaxValue = qst != nullptr ? qst->MaxValue : 200.0f;
    s.ZeroCorValue1 = settings.fs_OffsetEnabled;
    // Both values follow fs_OffsetEnabled, unlike Rf, whose second follows qc_OffsetEnabled.
    s.ZeroCorValue2 = settings.fs_OffsetEnabled;
    return s;
}

TSignal& AddIResSignal(TCpt& sounding) {
    // The resultant is computed from both axes on the line of the Y channel.
    const TSignal* iy = sounding.getSignal(I::i_y);
    TSignal& s = AddDerived(sounding,
                            {I::i_res, iy != nullptr ? iy->SignalSource : S::ch5, M::calcm108,
                             false, TFormatId::fi6_1, colors::Fuchsia, tr("Inclination") + " [°]"});
    SetChartScale(s, 0.0f, 15.0f);
    // Without an i_y signal the resultant gets channel 5 and a maximum of 15.
    s.MaxValue = iy != nullptr ? iy->MaxValue : 15.0f;
    return s;
}

TSignal& AddDepthSignal(TCpt& sounding) {
    // Source ss_Calulated_Ix_iy and method calcm150; unlike most derived signals here, it is
    // stored.
    return AddDerived(sounding, {I::Depth_signal, S::ss_Calulated_Ix_iy, M::calcm150, true,
                                 TFormatId::fi6_1, colors::Fuchsia, tr("Depth") + " [m]"});
}

TSignal& AddSampleTimeSignal(TCpt& sounding) {
    TSignal& s = AddDerived(sounding, {I::SampleTime, S::timepos, M::calcm13, true,
                                       TFormatId::fi6_2, colors::Black, tr("Sample time   [Sec]")});
    // Kept out of the chart slots and display positions.
    s.GeoChartPosition = TGeoChartPosition::NoPos;
    s.DispPos = TDispPos::dpna;
    return s;
}

TSignal& AddMagX_Dif(TCpt& sounding) {
    return AddMagDif(sounding, I::MagX_dif, "Mag X dif. [µT]");
}

TSignal& AddMagY_Dif(TCpt& sounding) {
    return AddMagDif(sounding, I::MagY_dif, "Mag Y dif. [µT]");
}

TSignal& AddMagZ_Dif(TCpt& sounding) {
    return AddMagDif(sounding, I::MagZ_Dif, "Mag Z dif. [µT]");
}

void SetDispGraphPosAndCreateSecundarySignals(TCpt* sounding, const TAppSettings& settings,
                                              TSensorSignalAdder addSensorSignals) {
    if (sounding == nullptr)
        return;
    // Decided on the measured signals alone, before anything is derived.
    // Every rule that holds stores its code, since each sets the legacy
    // channel roles of its own set; the last one is the cone's code.
    const TConeSignalFlags f = GetConeSignalFlags(sounding->SignalList());
    for (const TTVXConeSignals code : GetCalibrationConeSignalRules(f))
        sounding->ConeInformation().SetConeSignals(code);

    if (f.I)
        sounding->Inlinometer = true;
    if (f.X && f.Y) {
        sounding->Inlinometer = true;
        AddIResSignal(*sounding);
        AddDepthSignal(*sounding);
    }
    // Rf needs both flags Q and F, and no ctDiscFrictionAuto cone type.
    if (f.Q && f.F && sounding->ConeInformation().ConeType != TConeType::ctDiscFrictionAuto)
        AddRfsignal(*sounding, settings);
    if (addSensorSignals != nullptr)
        addSensorSignals(*sounding, settings);
    // Reads the code stored by the rules at the top, after the sensor adder has run; Qt is added
    // only for CT_C.
    if (sounding->ConeInformation().ConeSignals() == TTVXConeSignals::CT_C)
        AddQtSignal(*sounding, settings);
    AddSampleTimeSignal(*sounding);
    if (f.M2) {
        AddMagX_Dif(*sounding);
        AddMagY_Dif(*sounding);
        AddMagZ_Dif(*sounding);
    }
    // The derived signals read their siblings through this list.
    for (const auto& signal : sounding->SignalList())
        signal->SetSignalList(&sounding->SignalList());
}

TTVXConeSignals GetConeType(const TCpt* sounding) {
    if (sounding == nullptr)
        return TTVXConeSignals::NoSignals;
    // Reads the list as it is now, unlike the code stored in the cone information.
    return GetSoundingConeSignals(GetConeSignalFlags(sounding->SignalList()));
}

// Gathers the cone type, both signal-set codes, channel 1's tip area, the serial number and
// formatting settings into one record for MakeConeTypeText.
std::string GetVirtualConeTypeStrRout(const TCpt* sounding, const TAppSettings& settings) {
    if (sounding == nullptr)
        return {};
    const TConeInfoObject& cone = sounding->ConeInformation();
    const TProcessContext& context = sounding->Context();
    TConeTypeTextParts parts;
    parts.ConeType = cone.ConeType;
    parts.ConeSignals = cone.ConeSignals();
    parts.SoundingConeSignals = GetConeType(sounding);
    parts.TipArea = cone.Channel1Cal().Area;
    parts.ConeSerialnr = cone.ConeSerialnr;
    parts.ModuleSounding = context.MAG_CPT_Force_TVX_format;
    parts.Use_U_if_pressent = settings.Use_U_if_pressent;
    parts.DecimalSeparator = context.DecimalSeparator;
    return MakeConeTypeText(parts);
}

TSignal* GetASignal(const TCpt* sounding, TSignalIdent identity) {
    return sounding != nullptr ? sounding->getSignal(identity) : nullptr;
}

TChanCal* GetChanCal(const TCpt* sounding, TSignalIdent identity) {
    const TSignal* signal = GetASignal(sounding, identity);
    // dynamic_cast gives nullptr for a two-channel data point, and the check gives it for none.
    return signal != nullptr ? dynamic_cast<TChanCal*>(signal->CalDataPoint()) : nullptr;
}

bool UPressent(const TCpt* sounding) {
    return sounding != nullptr && UPressent(sounding->SignalList());
}

bool UPressent_and_used(const TCpt* sounding, const TAppSettings& settings) {
    return sounding != nullptr && UPressent_and_used(sounding->SignalList(), settings);
}

bool ModuleUsed(const TCpt* sounding) {
    return sounding != nullptr && ModuleUsed(sounding->SignalList(), sounding->Context());
}

bool OnlyModule(const TCpt* sounding) {
    return sounding != nullptr && OnlyModule(sounding->SignalList());
}

bool Is_it_a_Magnetometer(const TCpt* sounding) {
    return sounding != nullptr && Is_it_a_Magnetometer(sounding->SignalList());
}

bool Is_it_a_TVX_EC_meter(const TCpt* sounding) {
    return sounding != nullptr && Is_it_a_TVX_EC_meter(sounding->SignalList());
}

bool Is_it_a_Gamma_meter(const TCpt* sounding) {
    return sounding != nullptr && Is_it_a_Gamma_meter(sounding->SignalList());
}

bool RemoveASignal(TCpt* sounding, TSignalIdent identity) {
    // GetASignal handles a null sounding, so the dereference below is reached only with a
    // sounding.
    const TSignal* signal = GetASignal(sounding, identity);
    // The sounding's own removal ends a cone-information reference into it.
    return signal != nullptr && sounding->RemoveSignal(*signal) != nullptr;
}

bool RemoveSigFromChartPos(TGeoChartPosition slot, TCpt* sounding) {
    if (sounding == nullptr)
        return false;
    // Only the first signal in list order at that slot is moved; any later one in the same slot
    // keeps it.
    for (const auto& signal : sounding->SignalList())
        if (signal->GeoChartPosition == slot) {
            signal->GeoChartPosition = TGeoChartPosition::NoPos;
            return true;
        }
    return false;
}

bool ShiftSignalValues(TCpt* sounding, TSignalIdent identity1, TSignalIdent identity2, int N,
                       double value, bool flag) {
    // A null sounding gives false without calling the list version.
    return sounding != nullptr &&
           ShiftSignalValues(sounding->SignalList(), identity1, identity2, N, value, flag);
}

} // namespace terravox
