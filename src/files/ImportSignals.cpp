/*
 * Builds a sounding's signal list from its cone information. The cone's signal code picks one
 * entry of a fixed table of signal sets, and each row of that entry becomes a TSignal. LookOf
 * gives the signal its title, format, colour and zero-correction switches, and LinkCalibration
 * gives it a calibration data point and maximum taken from the cone's channel calibrations.
 * SplitConeFilename fills the cone type text and serial number, and ExtractConeAreas sets the
 * channel areas from whatever type text is present when it runs.
 */
#include "files/ImportSignals.h"

#include "base/AsciiCase.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace terravox {

namespace {

using I = TSignalIdent;
using S = TSignalSource;
using M = TCalcMethod;
using Pos = TGeoChartPosition;
using D = TDispPos;
using enum TTVXConeSignals;

// One signal of a set: chart slot, and the slot when the conductivity module
// is used. `fs` takes its method from the cone type (FsMethod).
struct TSignalRow {
    I Ident;
    S Source;
    M Method;
    Pos Chart;
    // Used instead of Chart when the settings' UseSMP is on; Row makes it equal to Chart, while
    // RowSmp gives it a slot of its own.
    Pos ChartWithModule;
    D Disp;
    // False marks a signal that is built and added but not stored; only NotStored clears it.
    bool Store = true;
};

// The method the fs rows start with; LinkCalibration replaces it with calcm2 on a subtraction cone
// and calcm1 on any other.
constexpr M FsMethod = M::calcm2;

// Same chart slot with and without the module; every row built here starts stored.
constexpr TSignalRow Row(I ident, S source, M method, Pos chart, D disp) {
    return {ident, source, method, chart, chart, disp, true};
}
constexpr TSignalRow RowSmp(I ident, S source, M method, Pos chart, Pos smp, D disp) {
    return {ident, source, method, chart, smp, disp, true};
}
constexpr TSignalRow NotStored(TSignalRow row) {
    row.Store = false;
    return row;
}

// Rows shared by many sets; Qc and QcA differ only in identity.
constexpr TSignalRow Qc = Row(I::qc, S::ch1, M::calcm1, Pos::Top1, D::dp3);
constexpr TSignalRow QcA = Row(I::qc_a, S::ch1, M::calcm1, Pos::Top1, D::dp3);
constexpr TSignalRow Fs = Row(I::fs, S::ch2, FsMethod, Pos::Bottom1, D::dp4);
constexpr TSignalRow Time = Row(I::SampleTime, S::timepos, M::calcm13, Pos::NoPos, D::dpna);

// One table entry: the cone signal codes it serves and its signals in the order they are added;
// one entry may serve several codes, as CFII and CFIIT share one.
struct TSetRow {
    std::initializer_list<TTVXConeSignals> Codes;
    std::initializer_list<TSignalRow> Signals;
};

// Searched front to back and only the first entry listing the cone's code is used, so a code in
// two entries takes the earlier one and a code in none adds no signals.
const TSetRow SignalSets[] = {
    {{C}, {Qc, Time, NotStored(Row(I::SoudingSpeed, S::timepos, M::calcm14, Pos::NoPos, D::dpna))}},
    {{CT_C},
     {QcA, Row(I::Qst, S::ch2, M::calcm1, Pos::Bottom1, D::dp4),
      NotStored(Row(I::Qt, S::ch2, M::calcm5, Pos::Bottom2, D::dp5)), Time}},
    {{M10C}, {QcA, Time}},
    {{CT_A}, {QcA, Row(I::Qt_a, S::ch2, M::calcm18, Pos::Bottom1, D::dp4), Time}},
    {{CFT_A},
     {QcA, Row(I::Qt_a, S::ch2, M::calcm18, Pos::Bottom1, D::dp4),
      Row(I::fs_a, S::ch1, M::calcm17, Pos::Top2, D::dp3), Time}},
    {{CF}, {Qc, Fs, NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top2, D::dp5)), Time}},
    {{CFIT},
     {Qc, Fs, RowSmp(I::i_res, S::ch4, M::calcm3, Pos::Bottom2, Pos::NoPos, D::dp6),
      Row(I::Temperature, S::ch3, M::calcm15, Pos::Top2, D::dp5),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dp7)), Time}},
    {{CII},
     {Qc, Row(I::i_x, S::ch4, M::calcm6, Pos::NoPos, D::dp5),
      Row(I::i_y, S::ch5, M::calcm7, Pos::NoPos, D::dp6),
      NotStored(Row(I::i_res, S::ch5, M::calcm8, Pos::Bottom1, D::dp7)), Time}},
    {{CI}, {Qc, Row(I::i_res, S::ch4, M::calcm3, Pos::Bottom1, D::dp5), Time}},
    {{CFI},
     {Qc, Fs, RowSmp(I::i_res, S::ch4, M::calcm3, Pos::Bottom2, Pos::Top3, D::dp5),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top2, D::dp6)), Time}},
    {{CFIP},
     {Qc, Fs, RowSmp(I::i_res, S::ch4, M::calcm3, Pos::Bottom2, Pos::NoPos, D::dp6),
      Row(I::u2, S::ch3, M::calcm9, Pos::Top2, D::dp5),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dp7)), Time}},
    {{CFIPT},
     {Qc, Fs, RowSmp(I::i_res, S::ch4, M::calcm3, Pos::Bottom2, Pos::NoPos, D::dp6),
      Row(I::u2, S::ch3, M::calcm9, Pos::Top2, D::dp5),
      RowSmp(I::Temperature, S::ch5, M::calcm15, Pos::Bottom3, Pos::NoPos, D::dp8),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dp7)), Time}},
    {{CFP},
     {Qc, Fs, Row(I::u2, S::ch3, M::calcm9, Pos::Top2, D::dp5),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dp6)), Time}},
    {{CFIIP},
     {Qc, Fs, Row(I::i_x, S::ch4, M::calcm66, Pos::NoPos, D::dp6),
      Row(I::i_y, S::ch5, M::calcm77, Pos::NoPos, D::dp7),
      NotStored(RowSmp(I::i_res, S::ch5, M::calcm88, Pos::Bottom2, Pos::NoPos, D::dp8)),
      Row(I::u2, S::ch3, M::calcm9, Pos::Top2, D::dp5),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dpna)), Time}},
    {{CFII, CFIIT},
     {Qc, Fs, Row(I::i_x, S::ch4, M::calcm6, Pos::NoPos, D::dp5),
      Row(I::i_y, S::ch5, M::calcm7, Pos::NoPos, D::dp6),
      NotStored(RowSmp(I::i_res, S::ch5, M::calcm8, Pos::Bottom2, Pos::Top3, D::dp7)),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top2, D::dp8)), Time}},
    {{CFD},
     {Qc, Fs, NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top2, D::dp6)), Time,
      Row(I::ffd_signal1, S::ch3, M::calcm16, Pos::Top3, D::dp7),
      Row(I::ffd_signal2, S::ch5, M::calcm16, Pos::Bottom2, D::dp8)}},
    {{CFIPF},
     {Qc, Fs, RowSmp(I::i_res, S::ch4, M::calcm3, Pos::Bottom2, Pos::NoPos, D::dp6),
      NotStored(Row(I::Rf, S::ch2, M::calcm4, Pos::Top3, D::dp7)), Time,
      Row(I::u2, S::ch3, M::calcm9, Pos::Top2, D::dp5),
      RowSmp(I::Qt_a, S::ch5, M::calcm15, Pos::Bottom3, Pos::NoPos, D::dp8)}},
};

// Title, format, colour and zero-correction switches by identity.
struct TLook {
    std::string Title;
    TFormatId Format;
    TColor Color;
    bool Zero1;
    bool Zero2;
};

// The look is chosen by identity, refined by the cone code only for Qt_a, i_res and Temperature;
// an identity not listed gets an empty title, fi6_2, black and both switches off.
TLook LookOf(I ident, TTVXConeSignals code, const TAppSettings& s) {
    using F = TFormatId;
    switch (ident) {
    case I::qc:
    case I::qc_a:
        return {"qc   [MPa]", F::fi6_2, colors::Blue, s.qc_OffsetEnabled, false};
    case I::fs:
        return {"fs   [MPa]", F::fi6_3, colors::Red, s.fs_OffsetEnabled, false};
    case I::fs_a:
        return {"fs   [MPa]", F::fi6_3, colors::Red, s.Qst_OffsetEnabled, false};
    case I::Qst:
        return {"Qst   [kN]", F::fi6_1, colors::Red, s.Qst_OffsetEnabled, false};
    case I::Qt:
        return {"Qt Mech. [kN]", F::fi6_1, colors::Green, s.fs_OffsetEnabled, false};
    case I::Qt_a:
        // CFIPF reads Qt_a from channel 5 and gets its own format, colour and Qt switch; for other
        // codes CT_A draws it red and the rest green.
        if (code == CFIPF)
            return {"Qt Mech. [kN]", F::fi6_2, colors::Lime, s.Qt_OffsetEnabled, false};
        return {"Qt Mech. [kN]", F::fi6_1, code == CT_A ? colors::Red : colors::Green,
                s.Qst_OffsetEnabled, false};
    case I::Rf:
        // Rf is the only signal with a second zero-correction switch: the fs switch first, the qc
        // switch second.
        return {"Rf [%]", F::fi6_2, colors::Black, s.fs_OffsetEnabled, s.qc_OffsetEnabled};
    case I::u2:
        return {"u    [MPa]", F::fi6_3, colors::Green, s.u_OffsetEnabled, false};
    // CFIPT translates the whole title; other codes translate the word alone and append the unit.
    case I::i_res:
        return {code == CFIPT ? tr("Inclination [°]") : tr("Inclination") + " [°]", F::fi6_1,
                colors::Fuchsia, false, false};
    case I::i_x:
        return {tr("Inclination X") + " [°]", F::fi6_1, colors::Teal, false, false};
    case I::i_y:
        return {tr("Inclination Y") + " [°]", F::fi6_1, colors::Purple, false, false};
    case I::Temperature:
        return {tr("Temp. [°C]"), code == CFIT ? F::fi6_3 : F::fi6_1, colors::Green, false, false};
    case I::ffd_signal1:
        return {"FFD1  [mV]", F::fi6_2, colors::Green, false, false};
    case I::ffd_signal2:
        return {"FFD2  [mV]", F::fi6_2, colors::Lime, false, false};
    case I::SampleTime:
        return {tr("Sample time   [Sec]"), F::fi6_2, colors::Black, false, false};
    case I::SoudingSpeed:
        return {tr("Speed   [cm/s]"), F::fi6_2, colors::Black, false, false};
    default:
        return {"", F::fi6_2, colors::Black, false, false};
    }
}

// The cone information's channel a single-channel signal refers to; 0 for
// none or for the two-channel data points.
int LinkedChannel(I ident, TTVXConeSignals code) {
    // The channel matches the row's source in SignalSets: Qt_a sits on ch5 in CFIPF and ch2
    // elsewhere, Temperature on ch3 in CFIT and ch5 in CFIPT. fs, Qt and Rf get 0 because
    // LinkCalibration gives them points directly; SampleTime and SoudingSpeed get 0 and so no
    // point.
    switch (ident) {
    case I::qc:
    case I::qc_a:
    case I::fs_a:
        return 1;
    case I::Qst:
        return 2;
    case I::Qt_a:
        return code == CFIPF ? 5 : 2;
    case I::u2:
    case I::ffd_signal1:
        return 3;
    case I::i_res:
    case I::i_x:
    case I::i_y:
        return 4;
    case I::Temperature:
        return code == CFIT ? 3 : 5;
    case I::ffd_signal2:
        return 5;
    default:
        return 0;
    }
}

// A new two-channel data point whose Channel1Cal and Channel2Cal are made to Refer to the cone's
// channel 1 and 2 calibrations; the caller takes ownership through the returned pointer.
template <class T> std::unique_ptr<T> TwoChannels(TConeInfoObject& cone) {
    auto point = std::make_unique<T>();
    point->Channel1Cal.Refer(&cone.Channel1Cal());
    point->Channel2Cal.Refer(&cone.Channel2Cal());
    return point;
}

// The data point and the maximum value of a signal.
void LinkCalibration(TSignal& signal, TTVXConeSignals code, TConeInfoObject& cone) {
    // Only fs depends on the cone type: a subtraction cone computes it from both channels with
    // calcm2, any other from channel 2 alone with calcm1, overriding the method copied from the
    // row.
    const bool subtraction = cone.ConeType == TConeType::ctSubtraction;
    if (signal.SignalIdent == I::fs && subtraction) {
        signal.CalcMethod = M::calcm2;
        signal.SetCalDataPoint(TwoChannels<TChanSubfsCal>(cone));
    } else if (signal.SignalIdent == I::fs) {
        signal.CalcMethod = M::calcm1;
        signal.SetCalDataPoint(std::make_unique<TChanCal>(cone.Channel2Cal()));
    } else if (signal.SignalIdent == I::Qt) {
        signal.SetCalDataPoint(TwoChannels<TChanQtCal>(cone));
    } else if (signal.SignalIdent == I::Rf) {
        auto point = TwoChannels<TChanRfCal>(cone);
        point->ConeType = cone.ConeType;
        signal.SetCalDataPoint(std::move(point));
    } else if (const int channel = LinkedChannel(signal.SignalIdent, code); channel != 0) {
        signal.SetCalDataPoint(std::make_unique<TChanCal>(cone.ChannelCal(channel)));
    }
    // fs and fs_a both take channel 2's maximum; signals matched by no branch, such as Qt, Rf and
    // SampleTime, keep the MaxValue TSignal starts with.
    if (signal.SignalIdent == I::ffd_signal1 || signal.SignalIdent == I::ffd_signal2)
        signal.MaxValue = 20000.0f;
    else if (signal.SignalIdent == I::fs_a || signal.SignalIdent == I::fs)
        signal.MaxValue = static_cast<float>(cone.Channel2Cal().MaxValue);
    else if (const int channel = LinkedChannel(signal.SignalIdent, code); channel != 0)
        signal.MaxValue = static_cast<float>(cone.ChannelCal(channel).MaxValue);
}

} // namespace

void FillSignalListFromConeInfo(TCpt& ASounding, const TAppSettings& settings) {
    // The list is cleared before the search, so a code with no matching set leaves it empty.
    ASounding.ClearSignalList();
    TConeInfoObject& cone = ASounding.ConeInformation();
    const TTVXConeSignals code = cone.ConeSignals();
    for (const TSetRow& set : SignalSets) {
        bool matches = false;
        for (const TTVXConeSignals c : set.Codes)
            matches = matches || c == code;
        if (!matches)
            continue;
        // Each row yields one signal, added in the set's order.
        for (const TSignalRow& row : set.Signals) {
            auto signal = std::make_unique<TSignal>(ASounding.Context());
            signal->SignalIdent = row.Ident;
            signal->SignalSource = row.Source;
            signal->CalcMethod = row.Method;
            signal->GeoChartPosition = settings.UseSMP ? row.ChartWithModule : row.Chart;
            signal->DispPos = row.Disp;
            signal->Store = row.Store;
            const TLook look = LookOf(row.Ident, code, settings);
            signal->SignalUnitStr = look.Title;
            signal->FormatId = look.Format;
            signal->Color = look.Color;
            signal->ZeroCorValue1 = look.Zero1;
            signal->ZeroCorValue2 = look.Zero2;
            // Runs after the row's method is copied, so an fs signal ends with the method
            // LinkCalibration picks, not FsMethod.
            LinkCalibration(*signal, code, cone);
            // The signal is given the sounding's list before it is handed over with AddSignal.
            signal->SetSignalList(&ASounding.SignalList());
            ASounding.AddSignal(std::move(signal));
        }
        // Stops at the first set listing the code, so later entries are never looked at.
        return;
    }
}

// Splits at the first dot, e.g. "ABC.12.3" gives type "ABC" and serial "12.3"; without a dot the
// whole text becomes the type and the serial keeps its earlier value.
void SplitConeFilename(TCpt& ASounding, std::string_view text) {
    TConeInfoObject& cone = ASounding.ConeInformation();
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        cone.TVXConeTypeStr = std::string(text);
        return;
    }
    cone.TVXConeTypeStr = std::string(text.substr(0, dot));
    cone.ConeSerialnr = std::string(text.substr(dot + 1));
}

// A type containing S10 or C10 in any letter case, e.g. "s10cf", gets areas 10 and 150 on channels
// 1 and 2; any other type gets 15 and 225.
void ExtractConeAreas(TCpt& ASounding) {
    TConeInfoObject& cone = ASounding.ConeInformation();
    const std::string type = AsciiUpper(cone.TVXConeTypeStr);
    const bool small =
        type.find("S10") != std::string::npos || type.find("C10") != std::string::npos;
    cone.Channel1Cal().Area = small ? 10.0 : 15.0;
    cone.Channel2Cal().Area = small ? 150.0 : 225.0;
}

} // namespace terravox
