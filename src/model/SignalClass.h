#pragma once

// A signal: one measured or derived quantity of a sounding with its samples,
// how its raw values are converted, and how it is shown.

#include "base/Color.h"
#include "base/DateTime.h"
#include "model/CPTCalculations.h" // TArithmeticError, thrown by CalcEngValue
#include "model/ConeInformation.h"
#include "model/CptTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace terravox {

class TProcessContext;
class TSignalList;

// One stored sample.
struct TSignalValue {
    TDateTime Time = 0.0;   // wall-clock time it was added
    float Length = 0.0f;    // penetration length in metres
    double SrcValue1 = 0.0; // first raw value in counts, zero-corrected
    double SrcValue2 = 0.0; // second raw value in counts, zero-corrected
    double Value = 0.0;     // engineering value
};

// Where a signal's samples are drawn; the display layer implements it.
class ISignalSeries {
public:
    virtual ~ISignalSeries() = default;
    virtual void AddXY(double x, double y) = 0;
    virtual void Clear() = 0;
};

class TSignal {
public:
    // The context gives the counts per millivolt, the clock and the
    // acquisition's tables; it must outlive the signal.
    explicit TSignal(TProcessContext& context);
    TSignal(const TSignal&) = delete;
    TSignal& operator=(const TSignal&) = delete;
    ~TSignal();

    double ZeroCorrectionEngUnits = 0.0;
    float ZeroValue1Start_mv = 0.0f;
    float ZeroValue1End_mv = 0.0f;
    float ZeroValue2Start_mv = 0.0f;
    float ZeroValue2End_mv = 0.0f;
    TSignalSource SignalSource = TSignalSource::ch1;
    bool Store = true;
    bool View = true;
    TSignalIdent SignalIdent = TSignalIdent::qc;
    TGeoChartPosition GeoChartPosition = TGeoChartPosition::Top1;
    TCalcMethod CalcMethod = TCalcMethod::calcm1;
    bool ZeroCorValue1 = false;
    bool ZeroCorValue2 = false;
    TColor Color = colors::Black;
    std::string SignalUnitStr;
    TDispPos DispPos = TDispPos::dp1;
    float MaxValue = 0.0f;
    TFormatId FormatId = TFormatId::fi6_0;
    bool AddSignalValEnable = true;
    double MaxMeasuredValue = -1000.0;
    bool Measured = false;
    double AbsMaxMeasuredValue = 0.0;
    std::string UnitStr;
    TCaltype Caltype = TCaltype::ctLine;
    double FullscaleValueEng = 0.0;
    float MaxChart = 20.0f;
    float MinChart = 0.0f;
    double ZeroValueCal_mV = 0.0;
    double LatestValue = 0.0;

    // The samples in the order added.
    const std::vector<TSignalValue>& ValueList() const { return FValueList; }
    std::vector<TSignalValue>& ValueList() { return FValueList; }

    // The calibration data point, owned; nullptr when there is none.
    TCalDataPoint* CalDataPoint() const { return FCalDataPoint.get(); }
    void SetCalDataPoint(std::unique_ptr<TCalDataPoint> dataPoint);

    // The list of the sounding that holds the signal, where the methods find
    // sibling signals. Not owned; the holder keeps it pointing at itself.
    const TSignalList* SignalList() const { return FSignalList; }
    void SetSignalList(const TSignalList* list) { FSignalList = list; }

    // The chart series, not owned; the display clears it before the series goes.
    ISignalSeries* Pointseries() const { return FPointseries; }
    void SetPointseries(ISignalSeries* series) { FPointseries = series; }

    TProcessContext& Context() const { return FContext; }

    void ClearValueList() { FValueList.clear(); }

    // Converts one pair of raw counts and appends the sample. False, with
    // nothing changed, when adding is disabled or the conversion fails.
    bool AddSignalValue(double Value1, double Value2, double length, double Depth, bool ZeroCor);
    // Appends a sample whose engineering value is already known (raw values
    // 0), unless adding is disabled.
    void AddKnownValue(double Value, double length);

    // The engineering value of raw counts; with ZeroCor the zero readings are
    // subtracted from Value1/Value2 as the signal's switches say, and the
    // corrected counts come back through them. `Depth` is the previous
    // corrected depth (depth signal only); `length` and `DisplVal` do not
    // change the result. Throws TArithmeticError when a method that passes its
    // errors on fails.
    double CalcEngValue(double& Value1, double& Value2, double length, double Depth, bool ZeroCor,
                        bool DisplVal) const;

    // Value of the last sample; 0 without samples.
    double GetLatestValue() const;
    // Full-scale output in mV of the calibration; 1 without a usable one.
    double GetFullScaleValue() const;
    // Spike filter, applied `ffactor` times.
    void Filter(int ffactor);

    // Copies the description, the samples and a new data point of the same
    // class into `dest`. Running state (maximum, latest value, magnetometer
    // offset, the read and enable flags, the series) stays the destination's.
    void AssignTo(TSignal& dest) const;

private:
    void AppendSample(double engValue, double length, double SrcValue1, double SrcValue2);

    TProcessContext& FContext;
    std::vector<TSignalValue> FValueList;
    std::unique_ptr<TCalDataPoint> FCalDataPoint;
    const TSignalList* FSignalList = nullptr;
    ISignalSeries* FPointseries = nullptr;
};

// Black first, then the colour the catalogue lists for the signal's identity.
void SetSignalColor(TSignal& signal);

// The signals of a sounding, in the order added; owns them.
class TSignalList {
public:
    using TItems = std::vector<std::unique_ptr<TSignal>>;

    TSignalList() = default;
    TSignalList(const TSignalList&) = delete;
    TSignalList& operator=(const TSignalList&) = delete;
    ~TSignalList();

    // Appends and takes ownership; the signal's SignalList becomes this list.
    TSignal& Add(std::unique_ptr<TSignal> signal);
    // Takes a signal out without freeing it; nullptr when it is not here.
    std::unique_ptr<TSignal> Extract(const TSignal* signal);
    // Frees every signal.
    void Clear();

    bool Contains(const TSignal* signal) const;
    std::size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    // Index 0 ... Count() - 1; another throws std::out_of_range.
    TSignal& Items(std::size_t index) const { return *FItems.at(index); }

    TItems::const_iterator begin() const { return FItems.begin(); }
    TItems::const_iterator end() const { return FItems.end(); }

private:
    TItems FItems;
};

// The first signal of the list with that identity; nullptr when there is none
// or no list.
TSignal* GetSignalFromList(TSignalIdent identity, const TSignalList* list);

} // namespace terravox
