/*
 * Turns the conductivity module's byte stream into samples. handlecommdata frames messages between
 * group separators, and Convert runs each through C101xy, publishing good values through
 * SMPMeasValues, DataReady and onSMPData. Discard counts and rate-limits the rest. AddSMPData puts
 * one sample on each owned signal and appends a line to the module data file. The free functions
 * build the module's signals from a fixed table, copy them into a sounding, carry the settings'
 * "SMPConst" values into the parameters, and derive the data file name.
 */
#include "acquisition/SMPObject.h"

#include "base/Color.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

namespace terravox {

namespace {

using I = TSignalIdent;

// The settings of "SMPConst" and the parameter each fills.
struct TSMPConstKey {
    // Member pointers let one loop read, default and copy every constant. SMPConstNames is paired
    // with this table by index, so both must keep the same order.
    double TAppSettings::*Setting;
    double TSMPparameters::*Parameter;
};
constexpr std::array SMPConstKeys{
    TSMPConstKey{&TAppSettings::Wg_zerox, &TSMPparameters::Wg0},
    TSMPConstKey{&TAppSettings::WgzeroMeasx, &TSMPparameters::WgM0X},
    TSMPConstKey{&TAppSettings::WgSpanX, &TSMPparameters::Wg100},
    TSMPConstKey{&TAppSettings::WgSpanMeasX, &TSMPparameters::WgM100X},
    TSMPConstKey{&TAppSettings::EcZeroX, &TSMPparameters::Ec0},
    TSMPConstKey{&TAppSettings::EcZeroMeasX, &TSMPparameters::EcM0X},
    TSMPConstKey{&TAppSettings::EcSpanX, &TSMPparameters::Ec100},
    TSMPConstKey{&TAppSettings::EcSpanMeasX, &TSMPparameters::EcM100X},
    TSMPConstKey{&TAppSettings::TempOffX, &TSMPparameters::OffsetTemp},
    TSMPConstKey{&TAppSettings::FOscX, &TSMPparameters::FOSC2},
    TSMPConstKey{&TAppSettings::AnX, &TSMPparameters::An},
    TSMPConstKey{&TAppSettings::LserialX, &TSMPparameters::LSerieX},
    TSMPConstKey{&TAppSettings::RSerialX, &TSMPparameters::RSerieX},
    TSMPConstKey{&TAppSettings::WgZeroMeasY, &TSMPparameters::WgM0Y},
    TSMPConstKey{&TAppSettings::WgSpanMeasY, &TSMPparameters::WgM100Y},
    TSMPConstKey{&TAppSettings::EcZeroMeasY, &TSMPparameters::EcM0Y},
    TSMPConstKey{&TAppSettings::EcSpamEasY, &TSMPparameters::EcM100Y},
    TSMPConstKey{&TAppSettings::LSerialY, &TSMPparameters::LSerieY},
    TSMPConstKey{&TAppSettings::RSerialY, &TSMPparameters::RSerieY},
};
// The settings file's keys of the same values, in the same order.
constexpr std::array<const char*, SMPConstKeys.size()> SMPConstNames{
    "Wg_zerox",    "WgzeroMeasx", "WgSpanX",     "WgSpanMeasX", "EcZeroX",
    "EcZeroMeasX", "EcSpanX",     "EcSpanMeasX", "TempOffX",    "FOscX",
    "AnX",         "LserialX",    "RSerialX",    "WgZeroMeasY", "WgSpanMeasY",
    "EcZeroMeasY", "EcSpamEasY",  "LSerialY",    "RSerialY"};

// One row per module signal: the identity, source, colour and unit text that CreateSMPSignals
// sets, and whether AddSMPSignals leaves the signal out for modules other than the two-ring one.
struct TSMPSignalRow {
    I Ident;
    TSignalSource Source;
    TColor Color;
    const char* Unit;
    // Shown in the two-ring module's GEF file only.
    bool TwoRingOnly;
};
constexpr std::array SMPSignalRows{
    TSMPSignalRow{I::Er_ave, TSignalSource::chEr_ave, colors::Teal, "Perm. Ave", true},
    TSMPSignalRow{I::Er_up, TSignalSource::chEr_up, colors::Teal, "Perm. up", false},
    TSMPSignalRow{I::Er_lo, TSignalSource::chEr_lo, colors::Teal, "Perm. low", true},
    TSMPSignalRow{I::conducave, TSignalSource::ch_conducave, colors::Olive, "cond.[S/m]", true},
    TSMPSignalRow{I::conducUp, TSignalSource::ch_conducUp, colors::Olive, "cond. up [S/m]", false},
    TSMPSignalRow{I::conducLo, TSignalSource::ch_conducLo, colors::Olive, "cond. low [s/m]", true},
    TSMPSignalRow{I::TemperatureSMP, TSignalSource::ss_Calulated, colors::Olive, "T [\u00b0C]",
                  false},
};

// Converts a measured value to the unit its signal shows: conductivity from 1e-4 S/m to S/m, and
// permittivity from tenths to whole units. The averages take the mean of both pairs; e.g. Ctotx
// 500 and Ctoty 700 give conducave (500 + 700) / 20000 = 0.06. Any other identity gives 0.
double SampleValue(I ident, const TSMPMeasValues& v) {
    switch (ident) {
    case I::TemperatureSMP:
        return v.Ttot;
    case I::conducUp:
        return v.Ctotx / 10000.0;
    case I::conducLo:
        return v.Ctoty / 10000.0;
    case I::conducave:
        return (v.Ctotx + v.Ctoty) / 20000.0;
    case I::Er_up:
        return v.Wtotx / 10.0;
    case I::Er_lo:
        return v.Wtoty / 10.0;
    case I::Er_ave:
        return (v.Wtotx + v.Wtoty) / 20.0;
    default:
        return 0.0;
    }
}

// Reads keys p0 to p9 of `section` into the ten coefficients. A missing key gives 0, so a shorter
// list acts as a lower-degree polynomial.
void ReadCoefficients(const TIniFile& ini, const std::string& section,
                      std::array<double, 10>& coefficients) {
    for (std::size_t k = 0; k < coefficients.size(); ++k)
        coefficients[k] = ini.ReadFloat(section, "p" + std::to_string(k), 0.0);
}

} // namespace

TSMPObject::TSMPObject(TProcessContext& context) : FContext(context) {}

// Starts in recSyncMes and ignores everything up to the first separator, so a message cut short by
// joining mid-stream is never converted. After a separator the next byte opens the buffer, and
// bytes accumulate, separator included, until the next separator. The state persists between
// calls, so chunk boundaries do not matter.
void TSMPObject::handlecommdata(std::string_view bytes) {
    for (const char c : bytes) {
        switch (FState) {
        case TSMPReceiverStates::recSyncMes:
            if (c == SMPSeparator)
                FState = TSMPReceiverStates::recIdle;
            break;
        case TSMPReceiverStates::recIdle:
            FBuffer.assign(1, c);
            FState = TSMPReceiverStates::recData;
            break;
        case TSMPReceiverStates::recData:
            FBuffer.push_back(c);
            // A well-formed message is CR LF plus 22 fields of six bytes, the last ending in the
            // separator: 2 + 22 * 6 = 134 bytes.
            if (c == SMPSeparator) {
                FState = TSMPReceiverStates::recIdle;
                Convert();
                FBuffer.clear();
            } else if (FBuffer.size() >= MaxMessageLength) {
                // Noise or a lost separator: wait for the next one.
                FBuffer.clear();
                // Goes back to recSyncMes rather than recIdle, because the bytes up to the next
                // separator belong to the broken message and must not open a new one.
                FState = TSMPReceiverStates::recSyncMes;
                Discard("too long");
            }
            break;
        }
    }
}

void TSMPObject::Convert() {
    TSMPMeasValues values;
    // C101xy may write the default oscillator frequency into SMPparameters. `values` is local, so
    // only a good conversion reaches SMPMeasValues.
    switch (C101xy(FBuffer, SMPparameters, SmpCalConst, values)) {
    case TSMPConversion::scOk:
        SMPMeasValues = values;
        DataReady = true;
        if (onSMPData)
            onSMPData(*this, values);
        return;
    // The last good values stay: a garbled message is not a measured zero.
    case TSMPConversion::scMalformed:
        Discard("malformed");
        return;
    case TSMPConversion::scArithmetic:
        Discard("no finite result");
        return;
    }
}

void TSMPObject::Discard(const char* why) {
    // Every discarded message is counted, including those the rate limit keeps out of the log.
    ++DiscardedMessages;
    // A module that keeps sending rubbish would fill the log otherwise.
    if (DiscardedMessages == 1 || DiscardedMessages % 100 == 0)
        FContext.Diagnostics().Warning(std::string("Conductivity module message discarded (") +
                                       why + "), " + std::to_string(DiscardedMessages) + " so far");
}

void TSMPObject::AddSMPData(const TSMPMeasValues& SMPValues, bool /*ValueAtZeroDepth*/) {
    // With a sounding attached, the depth follows its penetration length. Without one, each sample
    // advances the module's own depth by 0.01; e.g. three samples give 0.01, 0.02 and 0.03.
    if (Cpt != nullptr)
        PenetrationLength = Cpt->PenetrationLength;
    else
        PenetrationLength += 0.01;
    // The same depth is passed to both depth arguments of each signal.
    for (const auto& signal : SignalList)
        signal->AddSignalValue(SampleValue(signal->SignalIdent, SMPValues), 0.0, PenetrationLength,
                               PenetrationLength, false);
    // Without a file name the samples go to the signals only.
    if (FileName.empty())
        return;
    const std::filesystem::path name = GetSMP_TVXFileName(FileName);
    // The file is opened, appended to and flushed for every sample. A failed open or write leaves
    // the stream failed and is logged with the path.
    std::ofstream file(name, std::ios::binary | std::ios::app);
    file << SMPDataLine(SMPValues) << "\r\n";
    file.flush();
    if (!file)
        FContext.Diagnostics().Error("The conductivity module's data file could not be written",
                                     name.string());
}

bool TSMPObject::loadSMPcalvaluesIniFile(const std::filesystem::path& FName,
                                         TAppSettings& settings) {
    std::error_code error;
    // The error_code overload keeps a path that cannot be examined from throwing; such a path
    // counts as missing.
    if (FName.empty() || !std::filesystem::is_regular_file(FName, error))
        return false;
    const TIniFile ini(FName);
    // A missing Type reads as 100 and fails like any type other than 5.
    if (ini.ReadInteger("Instrument", "Type", 100) != 5)
        return false;
    // Channels are read only when the Instrument section names a channel list. "Entry" n gives the
    // section describing channel n, while that channel's values sit in section "Signal" n.
    if (!ini.ReadString("Instrument", "ChannelList", "").empty()) {
        const int count = ini.ReadInteger("ChannelList", "Count", 0);
        for (int n = 1; n <= count; ++n) {
            const std::string entry =
                ini.ReadString("ChannelList", "Entry" + std::to_string(n), "");
            const std::string signal = "Signal" + std::to_string(n);
            const I ident = GetSignalIdent(ini.ReadInteger(entry, "Type", 0));
            const int calType = ini.ReadInteger(entry, "CalType", 0);
            TSmpCalConst& c = SmpCalConst;
            // CalType 2 loads ten coefficients into the array chosen by the channel's signal
            // identity; any other identity is skipped.
            if (calType == 2) {
                std::array<double, 10>* target = ident == I::SMP_EcF1   ? &c.ECConstantx
                                                 : ident == I::SMP_EcF2 ? &c.ECConstanty
                                                 : ident == I::SMP_EcF3 ? &c.WCConstantx
                                                 : ident == I::SMP_EcF4 ? &c.WCConstanty
                                                                        : nullptr;
                if (target != nullptr)
                    ReadCoefficients(ini, signal, *target);
            } else if (calType == 6 && ident == I::SMP_WgCnst) {
                c.WCx0 = ini.ReadFloat(signal, "WCx0", 0.0);
                c.WCx80 = ini.ReadFloat(signal, "WCx80", 0.0);
                c.ECx80 = ini.ReadFloat(signal, "ECx80", 0.0);
                c.WCy0 = ini.ReadFloat(signal, "WCy0", 0.0);
                c.WCy80 = ini.ReadFloat(signal, "WCy80", 0.0);
                c.ECy80 = ini.ReadFloat(signal, "ECy80", 0.0);
            }
        }
    }
    // Defaults come from a default-constructed settings object, not from `settings`, so a key
    // missing from the file resets that value instead of keeping the current one.
    const TAppSettings defaults;
    for (std::size_t k = 0; k < SMPConstKeys.size(); ++k)
        settings.*SMPConstKeys[k].Setting =
            ini.ReadFloat("SMPConst", SMPConstNames[k], defaults.*SMPConstKeys[k].Setting);
    // Returns true even when the file has no channel list. SMPparameters is not touched here;
    // CopySMPConst carries the values over.
    return true;
}

// Uses the same member-pointer table, so each setting lands in the parameter paired with it.
void CopySMPConst(const TAppSettings& settings, TSMPparameters& parameters) {
    for (const TSMPConstKey& key : SMPConstKeys)
        parameters.*key.Parameter = settings.*key.Setting;
}

// Each row becomes a new signal owned by SignalList, with a common calculation method, format and
// display position. A second call adds a second set.
void CreateSMPSignals(TSMPObject& ASMP) {
    for (const TSMPSignalRow& row : SMPSignalRows) {
        auto signal = std::make_unique<TSignal>(ASMP.Context());
        signal->SignalIdent = row.Ident;
        signal->SignalSource = row.Source;
        signal->CalcMethod = TCalcMethod::calcm10;
        signal->FormatId = TFormatId::fi6_2;
        signal->DispPos = TDispPos::dpna;
        signal->Color = row.Color;
        signal->SignalUnitStr = row.Unit;
        // The two averages take chart slots Bottom2 and Bottom3 once RemoveSigFromChartPos has
        // cleared the slot for the module's Cpt. TemperatureSMP keeps the signal's default chart
        // position, and the others get NoPos.
        if (row.Ident == I::Er_ave || row.Ident == I::conducave) {
            const TGeoChartPosition slot =
                row.Ident == I::Er_ave ? TGeoChartPosition::Bottom2 : TGeoChartPosition::Bottom3;
            RemoveSigFromChartPos(slot, ASMP.Cpt);
            signal->GeoChartPosition = slot;
        } else if (row.Ident != I::TemperatureSMP) {
            signal->GeoChartPosition = TGeoChartPosition::NoPos;
        }
        ASMP.SignalList.Add(std::move(signal));
    }
}

void AddSMPSignals(TCpt& acpt, const TSMPObject* asmp, int SMPType) {
    // A null module adds nothing.
    if (asmp == nullptr)
        return;
    for (const auto& signal : asmp->SignalList) {
        const auto row =
            std::find_if(SMPSignalRows.begin(), SMPSignalRows.end(),
                         [&](const TSMPSignalRow& r) { return r.Ident == signal->SignalIdent; });
        // A signal whose identity is not in the table is copied whatever the type.
        if (SMPType != 1 && row != SMPSignalRows.end() && row->TwoRingOnly)
            continue;
        // A copy: the sounding that receives it may outlive the module.
        auto copy = std::make_unique<TSignal>(acpt.Context());
        signal->AssignTo(*copy);
        acpt.AddSignal(std::move(copy));
    }
}

// Only the file-name part is edited, then rejoined to its folder. "X.SEF" becomes "X.SEF.SEF", and
// "ab" becomes "ab.SEF". The test is case-sensitive, so "x.sef" becomes "x.Sef".
std::filesystem::path GetSMP_TVXFileName(const std::filesystem::path& FileName) {
    std::string name = FileName.filename().string();
    if (name.size() < 3 || name[name.size() - 3] == 'S')
        name += ".SEF";
    else
        name[name.size() - 3] = 'S';
    return FileName.parent_path() / name;
}

// Eight values: the mean permittivity and mean conductivity of both pairs, then the four per-pair
// values and the two ionic concentrations, each rounded to an integer and followed by "|".
std::string SMPDataLine(const TSMPMeasValues& v) {
    const std::array values{(v.Wtotx + v.Wtoty) / 2.0,
                            (v.Ctotx + v.Ctoty) / 2.0,
                            v.Wtotx,
                            v.Wtoty,
                            v.Ctotx,
                            v.Ctoty,
                            v.IonconcX,
                            v.IonconcY};
    std::string line;
    for (const double value : values) {
        std::int64_t rounded = 0;
        // When any value cannot be rounded, the whole line becomes eight zeros, which keeps the
        // column count.
        if (!TryRoundToInt64(value, rounded))
            return "0|0|0|0|0|0|0|0|";
        line += IntToStr(rounded) + "|";
    }
    return line;
}

} // namespace terravox
