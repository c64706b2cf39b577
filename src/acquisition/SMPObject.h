#pragma once

// The conductivity and permittivity module: its framed messages, the seven
// signals it adds to every stored sample, its data file and its calibration
// file.

#include "acquisition/SMPcalc.h"
#include "model/SignalClass.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace terravox {

class TCpt;
class TProcessContext;
struct TAppSettings;

enum class TSMPReceiverStates { recIdle, recData, recSyncMes };

// Frames a message: group separator.
inline constexpr char SMPSeparator = 29;

class TSMPObject {
public:
    // A message is 134 bytes; a longer run without a separator is noise.
    static constexpr std::size_t MaxMessageLength = 512;
    using TDataEvent = std::function<void(TSMPObject& sender, const TSMPMeasValues& values)>;

    explicit TSMPObject(TProcessContext& context);
    TSMPObject(const TSMPObject&) = delete;
    TSMPObject& operator=(const TSMPObject&) = delete;

    TSMPparameters SMPparameters;
    TSmpCalConst SmpCalConst;
    // The latest converted message; zeros before the first.
    TSMPMeasValues SMPMeasValues;
    // The sounding that receives the samples; not owned.
    TCpt* Cpt = nullptr;
    std::string FileName;
    // The module's seven signals, owned by the module.
    TSignalList SignalList;
    bool FirstData = false;
    bool DataReady = false;
    double PenetrationLength = 0.0;
    TDataEvent onSMPData;
    // Messages that gave no values (malformed, no finite result, too long).
    std::size_t DiscardedMessages = 0;

    // Bytes from the module's port.
    void handlecommdata(std::string_view bytes);
    // One sample on each module signal and one line in the module data file.
    void AddSMPData(const TSMPMeasValues& SMPValues, bool ValueAtZeroDepth);
    // Reads the module's calibration coefficients and, into `settings`, its
    // "SMPConst" values. False when the file is missing or not a module file.
    bool loadSMPcalvaluesIniFile(const std::filesystem::path& FName, TAppSettings& settings);

    TSMPReceiverStates ReceiverState() const { return FState; }
    TProcessContext& Context() const { return FContext; }

private:
    void Convert();
    void Discard(const char* why);

    TProcessContext& FContext;
    TSMPReceiverStates FState = TSMPReceiverStates::recSyncMes;
    std::string FBuffer;
};

// The settings' "SMPConst" into the module's parameters.
void CopySMPConst(const TAppSettings& settings, TSMPparameters& parameters);
// The module's seven signals; the sounding's first signals at Bottom2 and
// Bottom3 leave the charts for them.
void CreateSMPSignals(TSMPObject& ASMP);
// Copies of the module's signals into `acpt`, which owns them: all seven for
// a two-ring module (SMPType 1), else TemperatureSMP, conducUp and Er_up.
void AddSMPSignals(TCpt& acpt, const TSMPObject* asmp, int SMPType);
// The module data file of a sounding file: the third character from the end
// of the name becomes "S" (P1_T2.GEF gives P1_T2.SEF). A name too short for
// that, or one that already has the "S" there, gets ".SEF" added, so the
// module never writes into the sounding file.
std::filesystem::path GetSMP_TVXFileName(const std::filesystem::path& FileName);
// One line of the module data file, without its line end.
std::string SMPDataLine(const TSMPMeasValues& values);

} // namespace terravox
