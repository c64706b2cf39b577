// The values a sounding gives the legacy zero and data files.

#include "model/CPTclass.h"

#include "base/NumberText.h"
#include "model/ProcessContext.h"

#include <cstddef>

namespace terravox {

namespace {

// The calibration of a signal's single-channel data point; nullptr when the
// signal is missing or has another kind of data point.
TChannelCal* ChanCalOf(const TSignal* signal) {
    if (signal == nullptr)
        return nullptr;
    auto* dataPoint = dynamic_cast<TChanCal*>(signal->CalDataPoint());
    // The result is whatever the slot holds, whether owned or referred, so a change made through
    // it reaches the calibration it points to.
    return dataPoint != nullptr ? dataPoint->ChannelCal.Get() : nullptr;
}

// A scale factor; a calibration that would divide by zero gives the neutral
// factor 1 instead of an infinite one in the file.
double Ratio(double numerator, double denominator) {
    // Example: Ratio(5, 0) gives 1, while Ratio(6, 3) gives 2.
    return denominator != 0.0 ? numerator / denominator : 1.0;
}

// Signal-set codes whose legacy data lines keep the channel-4 count even with
// the resultant inclination stored.
bool KeepsChannel4Count(TTVXConeSignals code) {
    using enum TTVXConeSignals;
    // A linear scan over nine codes. A code not listed gives way to the resultant inclination in
    // channel 4.
    for (TTVXConeSignals c : {CFIT, CI, CFI, CFIP, CFIPE, CFIPS, CFIPT, CFIE, CFIPF})
        if (c == code)
            return true;
    return false;
}

// Identities that occupy a channel of the legacy files.
bool IsTVXChannel(TSignalIdent ident) {
    using enum TSignalIdent;
    // Fourteen identities. GetNumberTVXOfChannels counts the signals that match one of them.
    for (TSignalIdent c : {qc, qc_a, Qt_a, fs, fs_SubCone, u1, u2, u3, Temperature, Qst, conducUp,
                           conducLo, ffd_signal1, ffd_signal2})
        if (c == ident)
            return true;
    return false;
}

} // namespace

// Missing signal or calibration gives 1. Example for a one-point calibration: Load 100, Area 10,
// CalValue 2 and CountsTo_mV 0.5 give 100·10 / (0.5·10·2) = 100. Other channel types also give 1.
double TCpt::GetR1_TVX() const {
    const TChannelCal* K = ChanCalOf(GetSignalOnSignalSource(TSignalSource::ch1));
    if (K == nullptr)
        return 1.0;
    if (K->ChannelType == TChannelType::ch1PCalValue)
        return Ratio(K->Load * 10.0, FContext.CountsTo_mV * K->Area * K->CalValue);
    if (K->ChannelType == TChannelType::chSingleCalvalue)
        return K->SingleCalValue;
    return 1.0;
}

double TCpt::GetR2_TVX() {
    TSignal* signal = GetSignalOnSignalSource(TSignalSource::ch2);
    TChannelCal* K = ChanCalOf(signal);
    // When channel 2 has no single-channel data point, the second channel of a two-channel data
    // point is used instead.
    if (K == nullptr && signal != nullptr) {
        if (auto* subfs = dynamic_cast<TChanSubfsCal*>(signal->CalDataPoint()))
            K = subfs->Channel2Cal.Get();
        else if (auto* rf = dynamic_cast<TChanRfCal*>(signal->CalDataPoint()))
            K = rf->Channel2Cal.Get();
    }
    if (K == nullptr)
        return 1.0;
    // The Area change is stored in the calibration itself and happens before the type check, so it
    // applies to every channel type, not only the one-point case.
    if (K->Area == 0.0)
        K->Area = 10.0;
    if (K->ChannelType == TChannelType::ch1PCalValue)
        return Ratio(K->Load * 10.0, FContext.CountsTo_mV * K->Area * K->CalValue);
    if (K->ChannelType == TChannelType::chSingleCalvalue)
        return K->SingleCalValue;
    return 1.0;
}

double TCpt::GetR3_TVX() const {
    const TSignal* signal = GetSignalOnSignalSource(TSignalSource::ch3);
    const TChannelCal* K = ChanCalOf(signal);
    if (K == nullptr)
        return 1.0;
    // A ten-point calibration takes load over output at point 9. Unlike channels 1 and 2, the
    // one-point case here has neither an Area term nor the factor 10.
    if (signal->Caltype == TCaltype::ct10Points)
        return Ratio(K->GetCalValuesLoad(9), K->GetCalValuesOutput(9) * FContext.CountsTo_mV);
    if (K->ChannelType == TChannelType::ch1PCalValue)
        return Ratio(K->Load, FContext.CountsTo_mV * K->CalValue);
    if (K->ChannelType == TChannelType::chSingleCalvalue)
        return K->SingleCalValue;
    return 1.0;
}

double TCpt::GetR5_TVX() const {
    const TChannelCal* K = ChanCalOf(GetSignalOnSignalSource(TSignalSource::ch5));
    if (K == nullptr)
        return 1.0;
    // A void channel gives 0, while the other fallbacks give the neutral 1.
    if (K->ChannelType == TChannelType::chVoid)
        return 0.0;
    if (K->ChannelType == TChannelType::ch1PCalValue)
        return Ratio(K->Load * 10.0, FContext.CountsTo_mV * K->CalValue);
    if (K->ChannelType == TChannelType::chSingleCalvalue)
        return K->SingleCalValue;
    return 1.0;
}

// Each zero value comes from a different slope field of its own signal's calibration. A missing
// signal gives 0.
double TCpt::GetIRes_zero_cal_Value() const {
    const TChannelCal* K = ChanCalOf(getSignal(TSignalIdent::i_res));
    return K != nullptr ? K->Slope0_or_Xmin20 : 0.0;
}

double TCpt::GetIx_zero_cal_Value() const {
    const TChannelCal* K = ChanCalOf(getSignal(TSignalIdent::i_x));
    return K != nullptr ? K->Slope5_or_X0 : 0.0;
}

double TCpt::GetIy_zero_cal_Value() const {
    const TChannelCal* K = ChanCalOf(getSignal(TSignalIdent::i_y));
    return K != nullptr ? K->Slope20_or_Y0 : 0.0;
}

TChannelCal TCpt::GeTChannelCal() const {
    TChannelCal result;
    const TSignal* ch4 = GetSignalOnSignalSource(TSignalSource::ch4);
    const TChannelCal* K4 = ChanCalOf(ch4);
    if (K4 == nullptr)
        return result;
    // The X fields come from channel 4 when it carries i_x or i_res. The Y fields come from
    // channel 4 only for i_res.
    if (ch4->SignalIdent == TSignalIdent::i_x || ch4->SignalIdent == TSignalIdent::i_res) {
        result.Slope0_or_Xmin20 = K4->Slope0_or_Xmin20;
        result.Slope5_or_X0 = K4->Slope5_or_X0;
        result.Slope10_or_X20 = K4->Slope10_or_X20;
    }
    if (ch4->SignalIdent == TSignalIdent::i_res) {
        result.Slope15_or_Ymin20 = K4->Slope15_or_Ymin20;
        result.Slope20_or_Y0 = K4->Slope20_or_Y0;
        result.Slope25_or_Y20 = K4->Slope25_or_Y20;
    }
    const TSignal* ch5 = GetSignalOnSignalSource(TSignalSource::ch5);
    const TChannelCal* K5 = ChanCalOf(ch5);
    // Channel 5 is read last, so an i_y calibration there overrides the Y fields taken from an
    // i_res signal on channel 4.
    if (K5 != nullptr && ch5->SignalIdent == TSignalIdent::i_y) {
        result.Slope15_or_Ymin20 = K5->Slope15_or_Ymin20;
        result.Slope20_or_Y0 = K5->Slope20_or_Y0;
        result.Slope25_or_Y20 = K5->Slope25_or_Y20;
    }
    return result;
}

// Signals are counted, not distinct channels: two signals with listed identities count as two.
int TCpt::GetNumberTVXOfChannels() const {
    int count = 0;
    for (const auto& signal : *FSignalList)
        if (IsTVXChannel(signal->SignalIdent))
            ++count;
    return count;
}

TTVXDataLine TCpt::BuildDigitiserLine(int Index) const {
    TTVXDataLine line;
    line.P = Index + 1;
    line.I = Index + 1;
    if (Index < 0)
        return line;
    const auto index = static_cast<std::size_t>(Index);
    const bool resultantInCh4 =
        AppOptions.ResultantIncStore && !KeepsChannel4Count(FConeInformation->ConeSignals());
    const TSignal* iRes = getSignal(TSignalIdent::i_res);

    for (const auto& signal : *FSignalList) {
        // A signal that is not stored, or that has no sample at this index, leaves its field at 0.
        if (!signal->Store || signal->ValueList().size() <= index)
            continue;
        const TSignalValue& sample = signal->ValueList()[index];
        const TSignalSource source = signal->SignalSource;
        if (source == TSignalSource::timepos) {
            // Example: SrcValue2 = 12 and SrcValue1 = 34 give t = 12.34, so S = 12 and H = 34.
            const double t =
                RoundHalfEven((sample.SrcValue1 / 100.0 + sample.SrcValue2) * 100.0) / 100.0;
            line.S = TruncToInt64(t);
            line.H = RoundToInt64((t - TruncTowardZero(t)) * 100.0);
        } else if (source >= TSignalSource::ch1 && source <= TSignalSource::ch8) {
            // The array slot is the source's enumeration value, converted directly.
            const auto channel = static_cast<std::size_t>(source);
            double value = sample.SrcValue1;
            // With the resultant stored, channel 4 carries i_res times 100 (1.25 becomes 125). It
            // is 0 when i_res is missing or has no sample at this index, and channel 5 is zeroed.
            if (resultantInCh4 && source == TSignalSource::ch4)
                value = iRes != nullptr && iRes->ValueList().size() > index
                            ? iRes->ValueList()[index].Value * 100.0
                            : 0.0;
            else if (resultantInCh4 && source == TSignalSource::ch5)
                value = 0.0;
            line.ch[channel] = value;
        }
    }
    return line;
}

} // namespace terravox
