/*
 * Builds the signals that file readers add to a sounding, using two constant tables. CreatorRows
 * gives each identity its unit text, format, colour, input channel and display position. Slots
 * gives where each identity is charted for each cone signal set. Every public Create_ function
 * passes its identity to the shared Create, which reads the row, fills a new TSignal, takes the
 * chart slot from the sounding's cone signal set at that moment and hands the signal to the
 * sounding. SignalCreatorOf maps an identity to its creator function, so a reader can pick one per
 * column.
 */
#include "files/SignalCreators.h"

#include "base/Color.h"
#include "base/Translate.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/SignalClass.h"

#include <memory>
#include <optional>
#include <utility>

namespace terravox {

namespace {

using I = TSignalIdent;
using S = TTVXConeSignals;
using P = TGeoChartPosition;

// One row per identity that has a creator. Create looks up exactly one row by identity and copies
// its fields into the new signal.
struct TCreatorRow {
    I Ident;
    // nullptr: the identity's unit text from the catalogue.
    const char* UnitText;
    // When true, the unit text is passed through tr before use. It has no effect when UnitText is
    // nullptr.
    bool Translated;
    TFormatId Format;
    // Nothing: the identity's standard colour.
    std::optional<TColor> Color;
    // The input channel the signal is bound to. Rows using NoSource (Rf, i_res and the
    // catalogue-unit rows) have no channel.
    TSignalSource Source;
    TDispPos DispPos;
};

constexpr TSignalSource NoSource = TSignalSource::chNA;
constexpr TDispPos Default = TDispPos::dp1;

// Every identity in SignalCreatorOf's table has a row here, and Create dereferences RowOf's result
// without a check, so a new creator needs a new row. u1, u2 and u3 share unit text, channel 3 and
// dp5.
const TCreatorRow CreatorRows[] = {
    {I::qc, "qc   [MPa]", false, TFormatId::fi6_2, colors::Blue, TSignalSource::ch1, Default},
    {I::fs, "fs   [MPa]", false, TFormatId::fi6_3, colors::Red, TSignalSource::ch2, Default},
    {I::Qst, "Qst   [kN]", false, TFormatId::fi6_3, colors::Red, TSignalSource::ch2, Default},
    {I::Qt, "Qt Mech. [kN]", false, TFormatId::fi6_3, colors::Green, TSignalSource::ch2, Default},
    {I::Qt_Hydr, "Qt Hydr.[kN]", false, TFormatId::fi6_3, colors::Green, TSignalSource::ch8,
     Default},
    {I::ffd_signal1, "ffd1 [mV]", false, TFormatId::fi6_3, colors::SkyBlue, TSignalSource::ch7,
     Default},
    {I::ffd_signal2, "ffd2 [mV]", false, TFormatId::fi6_3, colors::Lime, TSignalSource::ch8,
     Default},
    {I::Rf, "Rf [%]", false, TFormatId::fi6_2, colors::Black, NoSource, Default},
    {I::u1, "u    [MPa]", false, TFormatId::fi6_3, colors::Green, TSignalSource::ch3,
     TDispPos::dp5},
    {I::u2, "u    [MPa]", false, TFormatId::fi6_3, colors::Green, TSignalSource::ch3,
     TDispPos::dp5},
    {I::u3, "u    [MPa]", false, TFormatId::fi6_3, colors::Green, TSignalSource::ch3,
     TDispPos::dp5},
    {I::Temperature, "Temp. [°C]", false, TFormatId::fi6_3, colors::Maroon, TSignalSource::ch6,
     TDispPos::dp5},
    {I::Temperature_EC, "Temp. EC [°C]", false, TFormatId::fi6_3, colors::Maroon,
     TSignalSource::CH10, TDispPos::dp5},
    {I::i_res, "Inclination [°]", true, TFormatId::fi6_1, colors::Fuchsia, NoSource, Default},
    {I::i_x, "Inclination X [°]", true, TFormatId::fi6_1, colors::Teal, TSignalSource::ch4,
     Default},
    {I::i_y, "Inclination Y [°]", true, TFormatId::fi6_1, colors::Purple, TSignalSource::ch5,
     Default},
    {I::SampleTime, nullptr, false, TFormatId::fi6_3, colors::Purple, NoSource, Default},
    {I::Er_up, nullptr, false, TFormatId::fi6_2, colors::Purple, NoSource, Default},
    {I::Er_lo, nullptr, false, TFormatId::fi6_2, colors::Purple, NoSource, Default},
    {I::Er_ave, nullptr, false, TFormatId::fi6_2, std::nullopt, NoSource, Default},
    {I::conducUp, nullptr, false, TFormatId::fi6_3, colors::Purple, NoSource, Default},
    {I::conducLo, nullptr, false, TFormatId::fi6_3, colors::Purple, NoSource, Default},
    {I::conducave, nullptr, false, TFormatId::fi6_3, std::nullopt, NoSource, Default},
    {I::Aux1, nullptr, false, TFormatId::fi6_1, colors::Purple, NoSource, Default},
};

// Linear search that returns the first row with the identity, or nullptr when there is none.
const TCreatorRow* RowOf(I ident) {
    for (const TCreatorRow& row : CreatorRows)
        if (row.Ident == ident)
            return &row;
    return nullptr;
}

// All signals made here use calcm10. When UnitText is nullptr, the unit comes from the catalogue.
// When there is no colour, SetSignalColor picks one; only Er_ave and conducave use that path.
TSignal& Create(TCpt& s, I ident) {
    const TCreatorRow& row = *RowOf(ident);
    auto signal = std::make_unique<TSignal>(s.Context());
    signal->SignalIdent = ident;
    signal->CalcMethod = TCalcMethod::calcm10;
    signal->SignalSource = row.Source;
    signal->DispPos = row.DispPos;
    signal->FormatId = row.Format;
    if (row.UnitText == nullptr)
        signal->SignalUnitStr = GetSignalUnitString(ident);
    else
        signal->SignalUnitStr = row.Translated ? tr(row.UnitText) : std::string(row.UnitText);
    if (row.Color)
        signal->Color = *row.Color;
    else
        SetSignalColor(*signal);
    // Example: for set CFIIP and i_res, DrawnAs gives CFIP, and the slot {CFIP, i_res, Bottom2}
    // yields Bottom2. The position is fixed at creation and is not recomputed here if the cone
    // changes later.
    signal->GeoChartPosition = GetChartPos(s.ConeInformation().ConeSignals(), ident);
    // The sounding takes ownership, and the caller gets the reference that AddSignal returns.
    return s.AddSignal(std::move(signal));
}

// The chart slots of the identities a signal set shows; every other one is
// not drawn.
struct TSlot {
    // Several identities can share one position in a set. For example, CFP draws u1, u2 and u3 all
    // at Top2, and CFI puts Aux1 and ffd_signal1 both at Bottom3.
    S Set;
    I Ident;
    P Position;
};

using enum TGeoChartPosition;
// clang-format off
constexpr TSlot Slots[] = {
    {S::C, I::qc, Top1}, {S::C, I::qc_a, Top1}, {S::C, I::ffd_signal1, Top2},
    {S::C, I::Qt_Hydr, Bottom1}, {S::C, I::ffd_signal2, Bottom2},
    {S::CT_C, I::qc, Top1}, {S::CT_C, I::qc_a, Top1}, {S::CT_C, I::Qst, Bottom1},
    {S::CT_C, I::Qt, Bottom2},
    {S::M10C, I::qc_a, Top1},
    {S::CT_A, I::qc, Top1}, {S::CT_A, I::qc_a, Top1}, {S::CT_A, I::Qt_a, Bottom1},
    {S::CT_A, I::Qt, Bottom1},
    {S::CF, I::qc, Top1}, {S::CF, I::Rf, Top2}, {S::CF, I::ffd_signal1, Top3},
    {S::CF, I::fs, Bottom1}, {S::CF, I::fs_SubCone, Bottom1}, {S::CF, I::Qt_Hydr, Bottom2},
    {S::CF, I::ffd_signal2, Bottom3},
    {S::CI, I::qc, Top1}, {S::CI, I::ffd_signal1, Top2}, {S::CI, I::ffd_signal2, Top3},
    {S::CI, I::i_res, Bottom1}, {S::CI, I::Qt_Hydr, Bottom2},
    {S::CFI, I::qc, Top1}, {S::CFI, I::Rf, Top2}, {S::CFI, I::Qt_Hydr, Top3},
    {S::CFI, I::fs, Bottom1}, {S::CFI, I::i_res, Bottom2}, {S::CFI, I::Aux1, Bottom3},
    {S::CFI, I::ffd_signal1, Bottom3},
    {S::CFII, I::qc, Top1}, {S::CFII, I::Rf, Top2}, {S::CFII, I::Qt_Hydr, Top3},
    {S::CFII, I::fs, Bottom1}, {S::CFII, I::i_res, Bottom2}, {S::CFII, I::ffd_signal1, Bottom3},
    {S::CFIIT, I::qc, Top1}, {S::CFIIT, I::Rf, Top3}, {S::CFIIT, I::fs, Bottom1},
    {S::CFIIT, I::i_res, Bottom2}, {S::CFIIT, I::Temperature, Bottom3},
    {S::CFP, I::qc, Top1}, {S::CFP, I::u1, Top2}, {S::CFP, I::u2, Top2}, {S::CFP, I::u3, Top2},
    {S::CFP, I::Rf, Top3}, {S::CFP, I::fs, Bottom1},
    {S::CFIP, I::qc, Top1}, {S::CFIP, I::u1, Top2}, {S::CFIP, I::u2, Top2},
    {S::CFIP, I::u3, Top2}, {S::CFIP, I::Rf, Top3}, {S::CFIP, I::fs, Bottom1},
    {S::CFIP, I::i_res, Bottom2}, {S::CFIP, I::ffd_signal1, Bottom3},
    {S::CFIPT, I::qc, Top1}, {S::CFIPT, I::u1, Top2}, {S::CFIPT, I::u2, Top2},
    {S::CFIPT, I::u3, Top2}, {S::CFIPT, I::Rf, Top3}, {S::CFIPT, I::fs, Bottom1},
    {S::CFIPT, I::i_res, Bottom2}, {S::CFIPT, I::Temperature, Bottom3},
};
// clang-format on

// Sets drawn as another one: the extra inclination axes are not drawn.
S DrawnAs(S set) {
    // Only these three sets are redirected; every other set is looked up as itself.
    switch (set) {
    case S::CII:
        return S::CI;
    case S::CFIIP:
        return S::CFIP;
    case S::CFIIPT:
        return S::CFIPT;
    default:
        return set;
    }
}

} // namespace

// Example: CII with qc maps to CI and returns Top1. CI with fs has no slot and returns NoPos.
TGeoChartPosition GetChartPos(TTVXConeSignals set, TSignalIdent ident) {
    const S drawn = DrawnAs(set);
    for (const TSlot& slot : Slots)
        if (slot.Set == drawn && slot.Ident == ident)
            return slot.Position;
    // A set with no rows in Slots gets NoPos for every identity.
    return TGeoChartPosition::NoPos;
}

TSignalCreator SignalCreatorOf(TSignalIdent ident) {
    // Order does not matter because each identity appears once. qc_a, Qt_a and fs_SubCone have
    // chart slots but no creator here.
    static constexpr std::pair<I, TSignalCreator> creators[] = {
        {I::qc, Create_qc},
        {I::fs, Create_fs},
        {I::Qst, Create_Qst},
        {I::Qt, Create_Qt},
        {I::Qt_Hydr, Create_Qtsens},
        {I::ffd_signal1, Create_ffd1},
        {I::ffd_signal2, Create_ffd2},
        {I::Rf, Create_rf},
        {I::u1, Create_u1},
        {I::u2, Create_u2},
        {I::u3, Create_u3},
        {I::Temperature, Create_Temp},
        {I::Temperature_EC, Create_Temp_EC},
        {I::i_res, Create_inc_res},
        {I::i_x, Create_inc_x},
        {I::i_y, Create_inc_y},
        {I::SampleTime, Create_time},
        {I::Er_up, Create_Er_up},
        {I::Er_lo, Create_Er_lo},
        {I::Er_ave, Create_Er_ave},
        {I::conducUp, Create_CondUp},
        {I::conducLo, Create_CondLo},
        {I::conducave, Create_CondAve},
        {I::Aux1, Create_Aux1},
    };
    for (const auto& [id, creator] : creators)
        if (id == ident)
            return creator;
    // nullptr tells the reader that no signal can be built for this column.
    return nullptr;
}

// clang-format off
TSignal& Create_qc(TCpt& s) { return Create(s, I::qc); }
TSignal& Create_fs(TCpt& s) { return Create(s, I::fs); }
TSignal& Create_Qst(TCpt& s) { return Create(s, I::Qst); }
TSignal& Create_Qt(TCpt& s) { return Create(s, I::Qt); }
// The Qt_Hydr identity, on channel 8 and drawn in green.
TSignal& Create_Qtsens(TCpt& s) { return Create(s, I::Qt_Hydr); }
TSignal& Create_ffd1(TCpt& s) { return Create(s, I::ffd_signal1); }
TSignal& Create_ffd2(TCpt& s) { return Create(s, I::ffd_signal2); }
TSignal& Create_rf(TCpt& s) { return Create(s, I::Rf); }
TSignal& Create_u1(TCpt& s) { return Create(s, I::u1); }
TSignal& Create_u2(TCpt& s) { return Create(s, I::u2); }
TSignal& Create_u3(TCpt& s) { return Create(s, I::u3); }
TSignal& Create_Temp(TCpt& s) { return Create(s, I::Temperature); }
TSignal& Create_Temp_EC(TCpt& s) { return Create(s, I::Temperature_EC); }
TSignal& Create_inc_res(TCpt& s) { return Create(s, I::i_res); }
TSignal& Create_inc_x(TCpt& s) { return Create(s, I::i_x); }
TSignal& Create_inc_y(TCpt& s) { return Create(s, I::i_y); }
TSignal& Create_time(TCpt& s) { return Create(s, I::SampleTime); }
TSignal& Create_Er_up(TCpt& s) { return Create(s, I::Er_up); }
TSignal& Create_Er_lo(TCpt& s) { return Create(s, I::Er_lo); }
TSignal& Create_Er_ave(TCpt& s) { return Create(s, I::Er_ave); }
TSignal& Create_CondUp(TCpt& s) { return Create(s, I::conducUp); }
TSignal& Create_CondLo(TCpt& s) { return Create(s, I::conducLo); }
TSignal& Create_CondAve(TCpt& s) { return Create(s, I::conducave); }
// Aux1 takes its unit text from the catalogue and has a chart slot only in set CFI, at Bottom3.
TSignal& Create_Aux1(TCpt& s) { return Create(s, I::Aux1); }
// clang-format on

} // namespace terravox
