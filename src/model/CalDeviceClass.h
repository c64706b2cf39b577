#pragma once

// What was read from a cone's (and its module's) calibration file itself:
// identification, dates, certificate and the signals created for it.

#include "base/DateTime.h"
#include "model/CptTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace terravox {

class TSignal;

// What the files read say about the instrument.
struct TCalDeviceFacts {
    std::string SerialNumber;
    std::string ModuleSerialNumber;
    TDevice Device = TDevice::dUnknown;
    std::string FileName;
    std::string ModuleFilename;
    std::string CalDateStr;
    std::string ModuleCalDateStr;
    std::string Certificate;
    std::string ModuleCertificate;
    bool BasicFormatFile = false;
    TDateTime CalDate = 0.0;
    int Dist_tip_sleeve_mm = 0;
    double Net_area_ratio = 0.71;
    double Net_area_ratio_sleeve = 1.0;
};

class TCalDevice : public TCalDeviceFacts {
public:
    TCalDevice();
    TCalDevice(const TCalDevice&) = delete;
    TCalDevice& operator=(const TCalDevice&) = delete;
    ~TCalDevice();

    // The signals read for this device, in the order read. Normally the same
    // objects sit in a sounding's list, which owns them: the device only
    // points at them, and the sounding takes them out of this list
    // (RemoveSignal) before it frees them. A signal the device adopts is
    // owned here instead.
    const std::vector<TSignal*>& SignalList() const { return FSignalList; }
    // Appends a signal owned elsewhere.
    void AddSignal(TSignal& signal);
    // Appends a signal no sounding holds; the device frees it.
    TSignal& AdoptSignal(std::unique_ptr<TSignal> signal);
    // Takes a signal out of the list. Ownership of an adopted one goes to the
    // caller; for the others nullptr is returned.
    std::unique_ptr<TSignal> RemoveSignal(const TSignal* signal);
    bool Contains(const TSignal* signal) const;
    // Empties the list, freeing the adopted signals once and leaving the
    // others to their owner.
    void ClearSignalList();
    // Forgets every file read: texts, dates, kind and signals. Those who hold
    // the device keep holding the same object.
    void ForgetFiles();

private:
    std::vector<TSignal*> FSignalList;
    std::vector<std::unique_ptr<TSignal>> FOwnedSignals;
};

} // namespace terravox
