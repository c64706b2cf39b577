/*
 * Collects the samples of one measured signal and keeps the list that owns the signals.
 * AddSignalValue zero-corrects a pair of raw counts, converts them with CalcByMethod and passes
 * the result to AppendSample, which timestamps it with the context clock, updates LatestValue and
 * MaxMeasuredValue and feeds the optional chart series. AddKnownValue stores an already converted
 * value through the same path. After acquisition, Filter smooths spikes in place with a rule
 * chosen by the signal identity, and AssignTo copies settings and samples into another signal.
 * TSignalList owns its signals through unique_ptr and points each added signal back at itself.
 */
#include "model/SignalClass.h"

#include "model/CPTCalculations.h"
#include "model/CPTUtilRouts.h"
#include "model/ProcessContext.h"
#include "model/SignalCalc.h"

#include <algorithm>
#include <stdexcept>

namespace terravox {

// -------------------------------------------------------------------- TSignal

TSignal::TSignal(TProcessContext& context) : FContext(context) {}

TSignal::~TSignal() = default;

// Takes ownership and replaces any earlier data point, which the unique_ptr assignment destroys.
void TSignal::SetCalDataPoint(std::unique_ptr<TCalDataPoint> dataPoint) {
    FCalDataPoint = std::move(dataPoint);
}

// Returns false both when adding is disabled and when the conversion throws. Value1 and Value2 are
// corrected in place by CalcEngValue, so the sample records the zero-corrected counts as its
// source values.
bool TSignal::AddSignalValue(double Value1, double Value2, double length, double Depth,
                             bool ZeroCor) {
    if (!AddSignalValEnable)
        return false;
    double engValue = 0.0;
    try {
        engValue = CalcEngValue(Value1, Value2, length, Depth, ZeroCor, false);
    } catch (const TArithmeticError& error) {
        // A failed conversion stores nothing; the caller sees false.
        FContext.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                         GetSignalName(SignalIdent) + ": no sample stored", error);
        return false;
    }
    // Reached only after a successful conversion, so a failed sample leaves the value list,
    // LatestValue and the series untouched.
    AppendSample(engValue, length, Value1, Value2);
    return true;
}

// Stores a value that needs no conversion, with both source counts recorded as 0.
void TSignal::AddKnownValue(double Value, double length) {
    if (AddSignalValEnable)
        AppendSample(Value, length, 0.0, 0.0);
}

// Shared by both add paths. MaxMeasuredValue is only ever raised, never lowered.
void TSignal::AppendSample(double engValue, double length, double SrcValue1, double SrcValue2) {
    TSignalValue sample;
    sample.Time = FContext.Clock().Now();
    // The length is narrowed to float in the sample, while the chart series receives the full
    // double.
    sample.Length = static_cast<float>(length);
    sample.SrcValue1 = SrcValue1;
    sample.SrcValue2 = SrcValue2;
    sample.Value = engValue;
    FValueList.push_back(sample);
    LatestValue = engValue;
    if (engValue > MaxMeasuredValue)
        MaxMeasuredValue = engValue;
    if (FPointseries != nullptr)
        FPointseries->AddXY(engValue, length);
}

// Changes the caller's Value1 and Value2. Only the start zero readings are used; length and
// DisplVal play no part.
double TSignal::CalcEngValue(double& Value1, double& Value2, double /*length*/, double Depth,
                             bool ZeroCor, bool /*DisplVal*/) const {
    if (ZeroCor) {
        // Zero readings are kept in mV and subtracted in counts.
        const double C = FContext.CountsTo_mV;
        // Example: ZeroValue1Start_mv = 2 with CountsTo_mV = 100 turns a Value1 of 1500 counts
        // into 1300 before conversion.
        if (ZeroCorValue1)
            Value1 -= static_cast<double>(ZeroValue1Start_mv) * C;
        if (ZeroCorValue2)
            Value2 -= static_cast<double>(ZeroValue2Start_mv) * C;
    }
    return CalcByMethod(CalcMethod, *this, Value1, Value2, Depth);
}

// Reads the last stored sample rather than the LatestValue field, so it reflects any change Filter
// made. It gives 0 when there are no samples.
double TSignal::GetLatestValue() const {
    return FValueList.empty() ? 0.0 : FValueList.back().Value;
}

// Only single-channel and subtraction calibrations give a full scale; for a subtraction
// calibration channel 1 is used. No data point, or any other kind, gives 1.0.
double TSignal::GetFullScaleValue() const {
    const TChannelCal* K = nullptr;
    if (const auto* single = dynamic_cast<const TChanCal*>(FCalDataPoint.get()))
        K = single->ChannelCal.Get();
    else if (const auto* subfs = dynamic_cast<const TChanSubfsCal*>(FCalDataPoint.get()))
        K = subfs->Channel1Cal.Get();
    if (K == nullptr)
        return 1.0;
    // A ten-point calibration gives the output at point 10; any other type gives CalValue.
    return Caltype == TCaltype::ct10Points ? K->GetCalValuesOutput(10) : K->CalValue;
}

namespace {

enum class TSpikeRule { None, PeaksAndDips, DipsOnly, PeaksAndDipsInclusive };

// Identities not listed here are never filtered.
TSpikeRule SpikeRuleOf(TSignalIdent ident) {
    switch (ident) {
    case TSignalIdent::qc:
    case TSignalIdent::Qt_a:
    case TSignalIdent::Qst:
    case TSignalIdent::fs:
    case TSignalIdent::fs_SubCone:
        return TSpikeRule::PeaksAndDips;
    // A pore-pressure peak is real (a thin permeable layer); only dips are spikes.
    case TSignalIdent::u1:
    case TSignalIdent::u2:
    case TSignalIdent::u3:
        return TSpikeRule::DipsOnly;
    case TSignalIdent::i_res:
        return TSpikeRule::PeaksAndDipsInclusive;
    default:
        return TSpikeRule::None;
    }
}

// Example under DipsOnly: c = 0.1 with neighbours 0.3, 0.4, 0.35 and 0.3 is a spike. Under the
// inclusive rule, a flat run where c equals all four counts too, but replacing it with the mean of
// its equal neighbours changes nothing.
bool IsSpike(TSpikeRule rule, double c, const double (&n)[4]) {
    const auto all = [&](auto pred) { return std::all_of(std::begin(n), std::end(n), pred); };
    switch (rule) {
    case TSpikeRule::PeaksAndDips:
        return all([c](double v) { return c < v; }) || all([c](double v) { return c > v; });
    case TSpikeRule::DipsOnly:
        return all([c](double v) { return c < v; });
    case TSpikeRule::PeaksAndDipsInclusive:
        return all([c](double v) { return c <= v; }) || all([c](double v) { return c >= v; });
    case TSpikeRule::None:
        break;
    }
    return false;
}

} // namespace

// Makes ffactor passes, so 0 or a negative value does nothing. Within a pass, values are replaced
// left to right, so a corrected point already counts as a neighbour for the next one.
void TSignal::Filter(int ffactor) {
    const TSpikeRule rule = SpikeRuleOf(SignalIdent);
    if (rule == TSpikeRule::None || FValueList.size() < 5)
        return;
    for (int pass = 0; pass < ffactor; ++pass) {
        // The first two and last two samples are never changed. Writing i + 2 < size avoids
        // unsigned underflow.
        for (std::size_t i = 2; i + 2 < FValueList.size(); ++i) {
            const double m1 = FValueList[i - 1].Value;
            const double p1 = FValueList[i + 1].Value;
            const double neighbours[4] = {FValueList[i - 2].Value, m1, p1, FValueList[i + 2].Value};
            // Example: neighbours m1 = 0.3 and p1 = 0.35 give a replacement value of 0.325.
            if (IsSpike(rule, FValueList[i].Value, neighbours))
                FValueList[i].Value = (m1 + p1) / 2.0;
        }
    }
}

// Samples are appended after the destination's own rather than replacing them. The calibration is
// cloned, so the two signals do not share one data point.
void TSignal::AssignTo(TSignal& dest) const {
    if (&dest == this)
        return;
    dest.ZeroValueCal_mV = ZeroValueCal_mV;
    dest.ZeroValue1Start_mv = ZeroValue1Start_mv;
    dest.ZeroValue1End_mv = ZeroValue1End_mv;
    dest.ZeroValue2Start_mv = ZeroValue2Start_mv;
    dest.ZeroValue2End_mv = ZeroValue2End_mv;
    dest.ZeroCorValue1 = ZeroCorValue1;
    dest.ZeroCorValue2 = ZeroCorValue2;
    dest.SignalSource = SignalSource;
    dest.Caltype = Caltype;
    dest.Store = Store;
    dest.View = View;
    dest.SignalIdent = SignalIdent;
    dest.GeoChartPosition = GeoChartPosition;
    dest.CalcMethod = CalcMethod;
    dest.Color = Color;
    dest.SignalUnitStr = SignalUnitStr;
    dest.UnitStr = UnitStr;
    dest.DispPos = DispPos;
    dest.MaxValue = MaxValue;
    dest.AbsMaxMeasuredValue = AbsMaxMeasuredValue;
    dest.FormatId = FormatId;
    dest.FSignalList = FSignalList;
    dest.FullscaleValueEng = FullscaleValueEng;
    dest.MaxChart = MaxChart;
    dest.MinChart = MinChart;
    dest.FValueList.insert(dest.FValueList.end(), FValueList.begin(), FValueList.end());
    dest.FCalDataPoint = FCalDataPoint != nullptr ? FCalDataPoint->Clone() : nullptr;
}

// The value from the catalogue overwrites Black, so the first assignment has no lasting effect.
void SetSignalColor(TSignal& signal) {
    signal.Color = colors::Black;
    signal.Color = GetSignalColor(signal.SignalIdent);
}

// ---------------------------------------------------------------- TSignalList

TSignalList::~TSignalList() = default;

// The back-pointer is set before the signal is stored. The returned reference refers to the heap
// object, so it stays valid as long as the list owns it.
TSignal& TSignalList::Add(std::unique_ptr<TSignal> signal) {
    if (signal == nullptr)
        throw std::invalid_argument("no signal to add");
    signal->SetSignalList(this);
    FItems.push_back(std::move(signal));
    return *FItems.back();
}

// Finds the signal by address and hands ownership back to the caller. It gives null, with the list
// unchanged, when the signal is not in the list.
std::unique_ptr<TSignal> TSignalList::Extract(const TSignal* signal) {
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [signal](const auto& item) { return item.get() == signal; });
    if (it == FItems.end())
        return nullptr;
    std::unique_ptr<TSignal> taken = std::move(*it);
    FItems.erase(it);
    return taken;
}

// Destroys every owned signal.
void TSignalList::Clear() {
    FItems.clear();
}

// Compares by address only, so an equal copy held elsewhere does not count.
bool TSignalList::Contains(const TSignal* signal) const {
    return std::any_of(FItems.begin(), FItems.end(),
                       [signal](const auto& item) { return item.get() == signal; });
}

// Returns the first signal with the identity. A null list or no match gives nullptr; ownership
// stays with the list.
TSignal* GetSignalFromList(TSignalIdent identity, const TSignalList* list) {
    if (list == nullptr)
        return nullptr;
    for (const auto& signal : *list)
        if (signal->SignalIdent == identity)
            return signal.get();
    return nullptr;
}

} // namespace terravox
