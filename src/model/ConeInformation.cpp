/*
 * Holds channel calibrations, the slots through which data points own or refer to them, and the
 * cone information's eight channels. Calibration lists are reached through bounds-checked index
 * helpers. A TChannelCalRef either owns a copy or shares a pointer, and cloning data points copies
 * owned calibrations but passes references on unchanged. TConeInfoObject routes channel 1 through
 * an optional reference to a signal's calibration. Its AssignTo drops the destination's reference
 * before writing, so the copy lands in the destination's own slot.
 */
#include "model/ConeInformation.h"

#include <stdexcept>
#include <string>

namespace terravox {

namespace {

// Accepts only 0..size-1. For example, index 11 on the 11 calibration points throws "calibration
// point index 11 outside 0..10".
std::size_t CheckedIndex(int index, std::size_t size, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::out_of_range(std::string(what) + " index " + std::to_string(index) +
                                " outside 0.." + std::to_string(size - 1));
    return static_cast<std::size_t>(index);
}

// Returns a reference, so the getters and setters share one bounds check; with a const list, auto&
// deduces a const reference.
template <class List> auto& ItemAt(List& list, int index, const char* what) {
    return list[CheckedIndex(index, list.size(), what)];
}

} // namespace

// ---------------------------------------------------------------- TChannelCal

TChannelCal::TChannelCal()
    : FPolynomeValuesList(static_cast<std::size_t>(PolynomeCount)),
      FCalValuesList(static_cast<std::size_t>(CalPointCount)) {}

double TChannelCal::GetCalValuesLoad(int index) const {
    return ItemAt(FCalValuesList, index, "calibration point").Load;
}

void TChannelCal::SetCalValuesLoad(int index, double load) {
    ItemAt(FCalValuesList, index, "calibration point").Load = load;
}

double TChannelCal::GetCalValuesOutput(int index) const {
    return ItemAt(FCalValuesList, index, "calibration point").Output;
}

void TChannelCal::SetCalValuesOutput(int index, double output) {
    ItemAt(FCalValuesList, index, "calibration point").Output = output;
}

double TChannelCal::GetPolynomeValues(int index) const {
    return ItemAt(FPolynomeValuesList, index, "polynomial coefficient").Value;
}

void TChannelCal::SetPolynomeValues(int index, double value) {
    ItemAt(FPolynomeValuesList, index, "polynomial coefficient").Value = value;
}

// ------------------------------------------------------------- TChannelCalRef

void TChannelCalRef::Own(std::unique_ptr<TChannelCal> cal) {
    FOwned = std::move(cal);
    FReferred = nullptr;
}

void TChannelCalRef::Refer(TChannelCal* cal) {
    FOwned.reset();
    FReferred = cal;
}

void TChannelCalRef::Reset() {
    FOwned.reset();
    FReferred = nullptr;
}

// A source slot that neither owns nor refers ends up calling dest.Refer(nullptr), which frees any
// calibration the destination owned and leaves it empty.
void TChannelCalRef::CopyTo(TChannelCalRef& dest) const {
    if (&dest == this)
        return;
    // An owned destination is overwritten in place: the cone information may
    // refer to it (the tip signal's calibration), and must not be left dangling.
    if (FOwned != nullptr && dest.FOwned != nullptr)
        *dest.FOwned = *FOwned;
    else if (FOwned != nullptr)
        dest.Own(std::make_unique<TChannelCal>(*FOwned));
    else
        dest.Refer(FReferred);
}

// ---------------------------------------------------------------- data points

TChanCal::TChanCal() : ChannelCal(std::make_unique<TChannelCal>()) {}

// ChannelCal starts as an empty slot and only then refers; no calibration is created for this data
// point.
TChanCal::TChanCal(TChannelCal& referred) {
    ChannelCal.Refer(&referred);
}

// The default constructor gives the copy a fresh owned calibration. AssignTo either overwrites
// that calibration in place or, for a referring source, replaces it with the same reference.
std::unique_ptr<TCalDataPoint> TChanCal::Clone() const {
    auto copy = std::make_unique<TChanCal>();
    AssignTo(*copy);
    return copy;
}

void TChanCal::AssignTo(TCalDataPoint& dest) const {
    if (auto* d = dynamic_cast<TChanCal*>(&dest))
        ChannelCal.CopyTo(d->ChannelCal);
}

// The copy's slots start empty, so an owned source calibration becomes a new owned object and a
// referred one is shared.
std::unique_ptr<TCalDataPoint> TChanSubfsCal::Clone() const {
    auto copy = std::make_unique<TChanSubfsCal>();
    AssignTo(*copy);
    return copy;
}

void TChanSubfsCal::AssignTo(TCalDataPoint& dest) const {
    if (auto* d = dynamic_cast<TChanSubfsCal*>(&dest)) {
        Channel1Cal.CopyTo(d->Channel1Cal);
        Channel2Cal.CopyTo(d->Channel2Cal);
    }
}

// Uses the inherited TChanSubfsCal::AssignTo; its dynamic_cast accepts a TChanQtCal destination.
std::unique_ptr<TCalDataPoint> TChanQtCal::Clone() const {
    auto copy = std::make_unique<TChanQtCal>();
    AssignTo(*copy);
    return copy;
}

std::unique_ptr<TCalDataPoint> TChanRfCal::Clone() const {
    auto copy = std::make_unique<TChanRfCal>();
    AssignTo(*copy);
    return copy;
}

void TChanRfCal::AssignTo(TCalDataPoint& dest) const {
    if (auto* d = dynamic_cast<TChanRfCal*>(&dest)) {
        Channel1Cal.CopyTo(d->Channel1Cal);
        Channel2Cal.CopyTo(d->Channel2Cal);
        // ConeType is the only value copied besides the two slots.
        d->ConeType = ConeType;
    }
}

// ------------------------------------------------------------ TConeInfoObject

TConeInfoObject::TConeInfoObject() {
    // A fresh channel calibration already has every number 0; only the flags
    // and the roles of the tip, sleeve and pore-pressure channels differ.
    for (TChannelCal& cal : FChannels) {
        cal.Store = true;
        cal.View = true;
    }
    for (std::size_t i = 0; i < 3; ++i)
        FChannels[i].ChannelType = TChannelType::ch1PCalValue;
}

// Only the channel types named in the chosen case are assigned; the others keep earlier values.
// For example, going from CFIPE to CFI leaves Channel3Type chPP and Channel5Type chConductivity.
// An unlisted code changes no type.
void TConeInfoObject::SetConeSignals(TTVXConeSignals code) {
    FConeSignals = code;
    using S = TTVXConeSignals;
    using C = TChannelType;
    switch (code) {
    case S::CFI:
        Channel4Type = C::chInclination;
        break;
    case S::CFIP:
        Channel3Type = C::chPP;
        Channel4Type = C::chInclination;
        break;
    case S::CFIPE:
        Channel3Type = C::chPP;
        Channel4Type = C::chInclination;
        Channel5Type = C::chConductivity;
        break;
    case S::CFIPT:
        Channel3Type = C::chPP;
        Channel4Type = C::chInclination;
        Channel5Type = C::chTemperature;
        break;
    case S::CFP:
        Channel3Type = C::chPP;
        break;
    case S::CFIIP:
    case S::CFIIPT:
        Channel3Type = C::chPP;
        Channel4Type = C::chInclination;
        Channel5Type = C::chInclination;
        break;
    case S::CFII:
    case S::CFIIT:
        Channel4Type = C::chInclination;
        Channel5Type = C::chInclination;
        break;
    default:
        break;
    }
}

namespace {
// Maps 1-based channel numbers to array indexes: channel 1 becomes 0 and channel 8 becomes 7.
std::size_t CheckedChannel(int channel) {
    if (channel < 1 || channel > TConeInfoObject::ChannelCount)
        throw std::out_of_range("cone channel " + std::to_string(channel) + " outside 1..8");
    return static_cast<std::size_t>(channel - 1);
}
} // namespace

TChannelCal& TConeInfoObject::ChannelCal(int channel) {
    const std::size_t i = CheckedChannel(channel);
    // Index 0 goes through Channel1Cal, so a referred tip calibration is returned rather than the
    // own one.
    return i == 0 ? Channel1Cal() : FChannels[i];
}

const TChannelCal& TConeInfoObject::ChannelCal(int channel) const {
    const std::size_t i = CheckedChannel(channel);
    return i == 0 ? Channel1Cal() : FChannels[i];
}

char TConeInfoObject::GetConeTypeChar() const {
    switch (ConeType) {
    case TConeType::ctSubtraction:
        return 'S';
    case TConeType::ctCompression:
        return 'C';
    case TConeType::ctMechanical:
        return 'M';
    case TConeType::ctDiscDouble:
        return 'D';
    case TConeType::ctDiscDoubleAuto:
        return 'A';
    case TConeType::ctDiscTriple:
        return 'T';
    case TConeType::ctDiscFrictionAuto:
        return 'F';
    case TConeType::ct_Magneto_module:
    case TConeType::ct_EC_Module:
    case TConeType::ct_Gamma_count_Module:
        return 'C';
    }
    // Reached only for a value outside the listed enumerators, which then also yields 'C'.
    return 'C';
}

void TConeInfoObject::AssignTo(TConeInfoObject& dest) const {
    if (&dest == this)
        return;
    dest.ConeFile = ConeFile;
    dest.Modulefile = Modulefile;
    dest.CalDate = CalDate;
    dest.ModuleCalDate = ModuleCalDate;
    dest.ConeType = ConeType;
    dest.Channel3Type = Channel3Type;
    dest.Channel4Type = Channel4Type;
    dest.Channel5Type = Channel5Type;
    // The reference must be dropped first. Otherwise the next line would write through Channel1Cal
    // into a signal's calibration instead of the destination's own FChannels[0]. The source side
    // reads Channel1Cal, so a referred source copies the referred values.
    dest.ReferChannel1Cal(nullptr);
    dest.FChannels[0] = Channel1Cal();
    for (std::size_t i = 1; i < 5; ++i)
        dest.FChannels[i] = FChannels[i];
    dest.TotalMeters = TotalMeters;
    dest.TVXConeTypeStr = TVXConeTypeStr;
    dest.ConeSerialnr = ConeSerialnr;
    dest.ModuleSerialnr = ModuleSerialnr;
    // Runs after the channel types were copied, so for a code handled by SetConeSignals the roles
    // of channels 3 to 5 are set again from the code.
    dest.SetConeSignals(FConeSignals);
    dest.fs_offset_mm = fs_offset_mm;
}

} // namespace terravox
