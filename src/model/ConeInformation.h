#pragma once

// The calibration of a cone's channels, the data points through which a signal
// reaches them, and the cone information of a sounding.

#include "model/CptTypes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace terravox {

// One point of a multi-point calibration: a load (an angle in degrees for the
// inclination tables) and the output in mV at that load.
class TCalPoint {
public:
    double Load = 0.0;
    double Output = 1.0;
};

// One coefficient of a polynomial calibration.
class TPolynomeValue {
public:
    double Value = 0.0;
};

// The calibration of one channel: every parameter any calibration type needs.
// A plain value: copying it copies both lists.
class TChannelCal {
public:
    static constexpr int PolynomeCount = 10;
    static constexpr int CalPointCount = 11;

    TChannelCal();

    double Load = 0.0;
    double Area = 0.0;
    double CalValue = 0.0;
    double ZeroCalValue = 0.0;
    double MaxValue = 0.0;
    double LastZeroValue = 0.0;
    TChannelType ChannelType = TChannelType::chVoid;
    bool Store = false;
    bool View = false;
    double SingleCalValue = 0.0;
    double Slope0_or_Xmin20 = 0.0;
    double Slope5_or_X0 = 0.0;
    double Slope10_or_X20 = 0.0;
    double Slope15_or_Ymin20 = 0.0;
    double Slope20_or_Y0 = 0.0;
    double Slope25_or_Y20 = 0.0;
    double WCx0 = 0.0;
    double WCx80 = 0.0;
    double ECx80 = 0.0;
    double WCy0 = 0.0;
    double WCy80 = 0.0;
    double ECy80 = 0.0;

    const std::vector<TPolynomeValue>& PolynomeValuesList() const { return FPolynomeValuesList; }
    const std::vector<TCalPoint>& CalValuesList() const { return FCalValuesList; }

    // Indexes are 0-based; one outside its list throws std::out_of_range.
    double GetCalValuesLoad(int index) const;
    void SetCalValuesLoad(int index, double load);
    double GetCalValuesOutput(int index) const;
    void SetCalValuesOutput(int index, double output);
    double GetPolynomeValues(int index) const;
    void SetPolynomeValues(int index, double value);

private:
    std::vector<TPolynomeValue> FPolynomeValuesList;
    std::vector<TCalPoint> FCalValuesList;
};

// One channel-calibration slot of a data point. It either owns its calibration
// (made by the calibration-file reader) or refers to one owned elsewhere (the
// legacy import refers to the cone information's calibrations); a referred
// calibration must outlive every slot that refers to it.
class TChannelCalRef {
public:
    TChannelCalRef() = default;
    explicit TChannelCalRef(std::unique_ptr<TChannelCal> owned) : FOwned(std::move(owned)) {}
    TChannelCalRef(const TChannelCalRef&) = delete;
    TChannelCalRef& operator=(const TChannelCalRef&) = delete;
    TChannelCalRef(TChannelCalRef&&) noexcept = default;
    TChannelCalRef& operator=(TChannelCalRef&&) noexcept = default;
    ~TChannelCalRef() = default;

    // The calibration, or nullptr for an empty slot.
    TChannelCal* Get() const { return FOwned != nullptr ? FOwned.get() : FReferred; }
    explicit operator bool() const { return Get() != nullptr; }
    bool Owns() const { return FOwned != nullptr; }

    void Own(std::unique_ptr<TChannelCal> cal);
    void Refer(TChannelCal* cal);
    void Reset();

    // An owned calibration is copied by value (into the destination's own
    // calibration object when it has one), a referred one passed on as the
    // same reference, so destroying either slot leaves the other intact.
    void CopyTo(TChannelCalRef& dest) const;

private:
    std::unique_ptr<TChannelCal> FOwned;
    TChannelCal* FReferred = nullptr;
};

// The calibration data point of a signal; its class tells the calculation
// methods how many channels take part. A signal owns its data point.
class TCalDataPoint {
public:
    virtual ~TCalDataPoint() = default;
    TCalDataPoint(const TCalDataPoint&) = delete;
    TCalDataPoint& operator=(const TCalDataPoint&) = delete;

    // A new data point of the same class, filled by AssignTo.
    virtual std::unique_ptr<TCalDataPoint> Clone() const = 0;
    // Copies into a destination of the same class (or one derived from it);
    // a destination of another class is left unchanged.
    virtual void AssignTo(TCalDataPoint& dest) const = 0;

protected:
    TCalDataPoint() = default;
};

// Single-channel data point. A new one owns a fresh channel calibration.
class TChanCal : public TCalDataPoint {
public:
    TChanCal();
    // Refers to a calibration owned elsewhere, which must outlive this data point.
    explicit TChanCal(TChannelCal& referred);

    std::unique_ptr<TCalDataPoint> Clone() const override;
    void AssignTo(TCalDataPoint& dest) const override;

    TChannelCalRef ChannelCal;
};

// Two-channel data point of the legacy family: channel 1 is the tip, channel 2
// tip plus sleeve on a subtraction cone, else the sleeve or the rod force.
// New slots are empty.
class TChanSubfsCal : public TCalDataPoint {
public:
    TChanSubfsCal() = default;

    std::unique_ptr<TCalDataPoint> Clone() const override;
    void AssignTo(TCalDataPoint& dest) const override;

    TChannelCalRef Channel1Cal;
    TChannelCalRef Channel2Cal;
};

// Total force of the legacy family; the fields of its base.
class TChanQtCal : public TChanSubfsCal {
public:
    TChanQtCal() = default;

    std::unique_ptr<TCalDataPoint> Clone() const override;
};

// Friction ratio of the legacy family. ConeType ctSubtraction: the friction is
// obtained by subtraction.
class TChanRfCal : public TCalDataPoint {
public:
    TChanRfCal() = default;

    std::unique_ptr<TCalDataPoint> Clone() const override;
    void AssignTo(TCalDataPoint& dest) const override;

    TChannelCalRef Channel1Cal;
    TChannelCalRef Channel2Cal;
    TConeType ConeType = TConeType::ctSubtraction;
};

// The cone information of a sounding. It owns its eight channel calibrations;
// channel 1 may instead refer to the tip signal's calibration (see
// ReferChannel1Cal). Not copyable: use AssignTo.
class TConeInfoObject {
public:
    static constexpr int ChannelCount = 8;

    TConeInfoObject();
    TConeInfoObject(const TConeInfoObject&) = delete;
    TConeInfoObject& operator=(const TConeInfoObject&) = delete;
    ~TConeInfoObject() = default;

    std::string CalDate;
    std::string ModuleCalDate;
    TConeType ConeType = TConeType::ctCompression;
    TChannelType Channel3Type = TChannelType::chVoid;
    TChannelType Channel4Type = TChannelType::chInclination;
    TChannelType Channel5Type = TChannelType::chVoid;
    // Metres penetrated in all earlier tests; the fraction is kept so the
    // running total in the cone's file does not drift by a rounding per test.
    double TotalMeters = 0.0;
    std::string ConeSerialnr;
    std::string ModuleSerialnr;
    std::string TVXConeTypeStr;
    std::string ConeFile;
    std::string Modulefile;
    int fs_offset_mm = 70;
    TInputDevices InputDevices{TInputDevice::idDigitiser};
    TCommunicationTypes CommunicationTypes{TCommunicationType::ctRS232};

    TTVXConeSignals ConeSignals() const { return FConeSignals; }
    // Stores the code and sets the legacy roles of channels 3 to 5.
    void SetConeSignals(TTVXConeSignals code);

    // Channel 1 is the referred calibration when one is set, else the own one.
    TChannelCal& Channel1Cal() { return FChannel1Ref != nullptr ? *FChannel1Ref : FChannels[0]; }
    const TChannelCal& Channel1Cal() const {
        return FChannel1Ref != nullptr ? *FChannel1Ref : FChannels[0];
    }
    TChannelCal& Channel2Cal() { return FChannels[1]; }
    const TChannelCal& Channel2Cal() const { return FChannels[1]; }
    TChannelCal& Channel3Cal() { return FChannels[2]; }
    const TChannelCal& Channel3Cal() const { return FChannels[2]; }
    TChannelCal& Channel4Cal() { return FChannels[3]; }
    const TChannelCal& Channel4Cal() const { return FChannels[3]; }
    TChannelCal& Channel5Cal() { return FChannels[4]; }
    const TChannelCal& Channel5Cal() const { return FChannels[4]; }
    TChannelCal& Channel6Cal() { return FChannels[5]; }
    const TChannelCal& Channel6Cal() const { return FChannels[5]; }
    TChannelCal& Channel7Cal() { return FChannels[6]; }
    const TChannelCal& Channel7Cal() const { return FChannels[6]; }
    TChannelCal& Channel8Cal() { return FChannels[7]; }
    const TChannelCal& Channel8Cal() const { return FChannels[7]; }
    // Channel 1 ... 8 as above; another number throws std::out_of_range.
    TChannelCal& ChannelCal(int channel);
    const TChannelCal& ChannelCal(int channel) const;

    // After a calibration file is read, channel 1 refers to the tip signal's
    // calibration, which stays owned by that signal's data point. The referred
    // calibration must outlive this object or the reference must be dropped
    // (nullptr) before it goes: the sounding that holds both does so before it
    // frees its signals. The own channel-1 calibration is kept either way.
    void ReferChannel1Cal(TChannelCal* cal) { FChannel1Ref = cal; }
    bool Channel1CalIsReferred() const { return FChannel1Ref != nullptr; }
    // The channel-1 calibration this object owns, whatever channel 1 refers to.
    TChannelCal& OwnChannel1Cal() { return FChannels[0]; }
    const TChannelCal& OwnChannel1Cal() const { return FChannels[0]; }

    // Type letter of the legacy zero file.
    char GetConeTypeChar() const;

    // Copies the names, dates, types, statistics and the calibrations of
    // channels 1 to 5 by value. A destination whose channel 1 referred to
    // another calibration drops that reference and gets the copy in its own
    // channel-1 calibration, so no signal's calibration is overwritten.
    void AssignTo(TConeInfoObject& dest) const;

private:
    TTVXConeSignals FConeSignals = TTVXConeSignals::NoSignals;
    std::array<TChannelCal, ChannelCount> FChannels;
    TChannelCal* FChannel1Ref = nullptr;
};

} // namespace terravox
