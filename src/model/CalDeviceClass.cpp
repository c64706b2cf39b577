/*
 * Keeps a device's signal list, where signals owned elsewhere and signals the device adopted sit
 * side by side. Every entry is a pointer in FSignalList, and adopted signals are also held in
 * FOwnedSignals, which frees them.
 */
#include "model/CalDeviceClass.h"

#include "model/SignalClass.h"

#include <algorithm>
#include <stdexcept>

namespace terravox {

TCalDevice::TCalDevice() = default;

TCalDevice::~TCalDevice() = default;

void TCalDevice::AddSignal(TSignal& signal) {
    FSignalList.push_back(&signal);
}

TSignal& TCalDevice::AdoptSignal(std::unique_ptr<TSignal> signal) {
    if (signal == nullptr)
        throw std::invalid_argument("no signal to adopt");
    // The reference is taken before the move empties signal, so the same object is both owned and
    // listed.
    TSignal& adopted = *signal;
    FOwnedSignals.push_back(std::move(signal));
    FSignalList.push_back(&adopted);
    return adopted;
}

std::unique_ptr<TSignal> TCalDevice::RemoveSignal(const TSignal* signal) {
    // A signal that is not listed returns nullptr and changes nothing. A listed signal that was
    // not adopted is unlisted and still returns nullptr.
    const auto listed = std::find(FSignalList.begin(), FSignalList.end(), signal);
    if (listed == FSignalList.end())
        return nullptr;
    FSignalList.erase(listed);
    const auto owned = std::find_if(FOwnedSignals.begin(), FOwnedSignals.end(),
                                    [signal](const auto& item) { return item.get() == signal; });
    if (owned == FOwnedSignals.end())
        return nullptr;
    std::unique_ptr<TSignal> taken = std::move(*owned);
    FOwnedSignals.erase(owned);
    return taken;
}

bool TCalDevice::Contains(const TSignal* signal) const {
    return std::find(FSignalList.begin(), FSignalList.end(), signal) != FSignalList.end();
}

void TCalDevice::ClearSignalList() {
    FSignalList.clear();
    FOwnedSignals.clear();
}

void TCalDevice::ForgetFiles() {
    ClearSignalList();
    // Assigning a default TCalDeviceFacts through the base reference resets only the inherited
    // fields (for example Net_area_ratio back to 0.71), so the object's identity stays the same.
    static_cast<TCalDeviceFacts&>(*this) = TCalDeviceFacts{};
}

} // namespace terravox
