// The automatic discontinuous cones in a GEF file: one row per 0.2 m stroke,
// found by walking the depth and telling the force, cone and friction phases
// of each stroke apart.
#include "base/NumberText.h"
#include "files/GefRoutines.h"
#include "gef/GefDocument.h"
#include "model/CPTclass.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace terravox {

namespace {

using enum TSignalIdent;

constexpr double StrokeLength_m = 0.2;
// getPrevValue/getNextValue look this far around a depth.
constexpr std::int64_t WindowCm = 5;
// A force phase this long without the cone moving is a stroke of its own.
constexpr int SaveAtStep = 20;
constexpr int TimeoutStep = 30;
constexpr int AfterTimeoutStep = 10;
// A friction value below this is no reading.
constexpr double NoFriction = 0.01;

// A length in whole centimetres; nothing for one that no depth walk reaches.
std::optional<std::int64_t> LengthCm(float length) {
    std::int64_t cm = 0;
    if (!TryRoundToInt64(static_cast<double>(length) * 100.0, cm))
        return std::nullopt;
    return cm;
}

// The samples of one signal by the centimetre their length rounds to (the
// first sample of a centimetre).
class TSampleIndex {
public:
    explicit TSampleIndex(const TSignal* signal) {
        if (signal == nullptr)
            return;
        for (const TSignalValue& sample : signal->ValueList())
            if (const auto cm = LengthCm(sample.Length))
                FByCm.try_emplace(*cm, &sample);
        if (!signal->ValueList().empty())
            FEnd = LengthCm(signal->ValueList().back().Length);
    }
    const TSignalValue* At(std::int64_t cm) const {
        const auto found = FByCm.find(cm);
        return found == FByCm.end() ? nullptr : found->second;
    }
    std::optional<std::int64_t> End() const { return FEnd; }
    const std::map<std::int64_t, const TSignalValue*>& ByCm() const { return FByCm; }

private:
    std::map<std::int64_t, const TSignalValue*> FByCm;
    std::optional<std::int64_t> FEnd;
};

// The depth steps 1 .. last at which something can happen: every centimetre
// with a sample and the two after it (a phase ends at the first centimetre
// without its sample). The stretches between change nothing, so a damaged
// length far down never makes the walk go there centimetre by centimetre.
std::vector<std::int64_t> WalkSteps(const std::vector<const TSampleIndex*>& indexes,
                                    std::int64_t last) {
    std::vector<std::int64_t> steps;
    for (const TSampleIndex* index : indexes)
        for (const auto& [cm, sample] : index->ByCm())
            for (std::int64_t step = cm; step <= cm + 2; ++step)
                if (step >= 1 && step <= last)
                    steps.push_back(step);
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    return steps;
}

std::int64_t LastStep(std::initializer_list<const TSampleIndex*> indexes) {
    std::int64_t last = 0;
    for (const TSampleIndex* index : indexes)
        if (index->End())
            last = std::max(last, *index->End());
    return last;
}

void SetCell(TGefDocument& gef, int column, int row, double value) {
    if (column > 0)
        gef.set_data(column, row, value);
}

// The first row: the depth the walk starts at and zeros.
void WriteFirstRow(TGefDocument& gef, const TGefStrokeColumns& columns, double startDepth) {
    gef.set_data(1, 1, startDepth);
    for (const int column :
         {columns.Cone, columns.Force, columns.Time, columns.Hydraulic, columns.Friction})
        SetCell(gef, column, 1, 0.0);
}

double Mean(double a, double b) {
    return (a + b) / 2.0;
}

double AroundValue(const TSignal* signal, double length) {
    return signal == nullptr ? 0.0
                             : Mean(getPrevValue(*signal, length), getNextValue(*signal, length));
}

// What both stroke writers keep while walking: the signals they read, the
// force phase's samples, and the rows written so far.
class TStrokeWalk {
public:
    TStrokeWalk(TGefDocument& gef, const TCpt& sounding, const TGefStrokeColumns& columns,
                double startDepth)
        : ConeSignal(sounding.getSignal(qc_a)), Cone(ConeSignal), Force(sounding.getSignal(Qt_a)),
          FGef(gef), FColumns(columns), FStartDepth(startDepth),
          FHydraulic(sounding.getSignal(Qt_Hydr)), FTime(sounding.getSignal(SampleTime)) {
        WriteFirstRow(gef, columns, startDepth);
    }

    // The force sample of this step becomes the stroke's, with its hydraulic
    // sample.
    void TakeForce(const TSignalValue* sample, std::int64_t step) {
        Current = sample;
        CurrentHydraulic = FHydraulic.At(step);
    }
    void SaveForce(const TSignalValue* sample, std::int64_t step) {
        FSaved = sample;
        FSavedHydraulic = FHydraulic.At(step);
    }
    // A stroke that timed out takes the force saved during it.
    void TakeSavedForce() {
        Current = FSaved;
        CurrentHydraulic = FSavedHydraulic;
    }

    // Closes a stroke: its row with the depth, the cone value, `force`, the
    // sample time of this step and the hydraulic force; returns the row.
    int CloseStroke(std::int64_t step, double force) {
        ++FBlocks;
        const int row = FBlocks + 1;
        FGef.set_data(1, row, FBlocks * StrokeLength_m + FStartDepth);
        SetCell(FGef, FColumns.Cone, row, ConeValue);
        SetCell(FGef, FColumns.Force, row, force);
        const TSignalValue* timeSample = FTime.At(step);
        SetCell(FGef, FColumns.Time, row, timeSample != nullptr ? timeSample->Value : 0.0);
        SetCell(FGef, FColumns.Hydraulic, row,
                CurrentHydraulic != nullptr ? CurrentHydraulic->Value : 0.0);
        ConeValue = 0.0;
        return row;
    }

    // LASTSCAN: the first row and one per stroke.
    int Finish() {
        FGef.set_lastscan(FBlocks + 1);
        return FBlocks + 1;
    }

    const TSignal* const ConeSignal;
    const TSampleIndex Cone;
    const TSampleIndex Force;
    int Counter = 0;
    double ConeValue = 0.0;
    const TSignalValue* Current = nullptr;
    const TSignalValue* CurrentHydraulic = nullptr;

private:
    TGefDocument& FGef;
    const TGefStrokeColumns& FColumns;
    const double FStartDepth;
    const TSampleIndex FHydraulic;
    const TSampleIndex FTime;
    int FBlocks = 0;
    const TSignalValue* FSaved = nullptr;
    const TSignalValue* FSavedHydraulic = nullptr;
};

} // namespace

double getPrevValue(const TSignal& signal, double length) {
    const std::vector<TSignalValue>& samples = signal.ValueList();
    std::int64_t at = 0;
    if (!TryRoundToInt64(length * 100.0, at))
        return 0.0;
    const auto first = std::find_if(samples.begin(), samples.end(), [at](const TSignalValue& s) {
        const auto cm = LengthCm(s.Length);
        return cm && *cm >= at - WindowCm;
    });
    // Every sample before `first` lies more than the window before the length.
    if (first == samples.begin())
        return 0.0;
    auto it = std::prev(first);
    const auto reference = LengthCm(it->Length);
    if (!reference)
        return 0.0;
    double largest = 0.0;
    bool any = false;
    for (;; --it) {
        const auto cm = LengthCm(it->Length);
        if (!cm || *cm < *reference - WindowCm)
            break;
        if (it->Length == 0.0f)
            return 0.0;
        largest = any ? std::max(largest, it->Value) : it->Value;
        any = true;
        if (it == samples.begin())
            break;
    }
    return largest;
}

double getNextValue(const TSignal& signal, double length) {
    const std::vector<TSignalValue>& samples = signal.ValueList();
    std::int64_t at = 0;
    if (!TryRoundToInt64(length * 100.0, at))
        return 0.0;
    // Every sample from `first` on lies more than the window after the length.
    const auto first = std::find_if(samples.begin(), samples.end(), [at](const TSignalValue& s) {
        const auto cm = LengthCm(s.Length);
        return cm && *cm > at + WindowCm;
    });
    if (first == samples.end())
        return 0.0;
    const auto reference = LengthCm(first->Length);
    double largest = 0.0;
    bool any = false;
    for (auto it = first; it != samples.end(); ++it) {
        const auto cm = LengthCm(it->Length);
        if (!cm || *cm > *reference + WindowCm)
            break;
        if (it->Length == 0.0f)
            return 0.0;
        largest = any ? std::max(largest, it->Value) : it->Value;
        any = true;
    }
    return largest;
}

int WriteAutoDiscDataPartGEF(TGefDocument& gef, const TCpt& sounding,
                             const TGefStrokeColumns& columns, double startDepth) {
    TStrokeWalk walk(gef, sounding, columns, startDepth);
    enum class TPhase { Idle, Force, Cone };
    TPhase phase = TPhase::Idle;
    const TSignalValue* previous = nullptr;
    // A force that falls below half the one before was read while the rods
    // were released: the one before is the stroke's.
    const auto strokeForce = [&]() {
        const TSignalValue* current = walk.Current;
        if (current == nullptr)
            return 0.0;
        if (previous != nullptr && previous->Value > 0.0 && current->Value / previous->Value < 0.5)
            return previous->Value;
        return current->Value;
    };

    const std::int64_t last = LastStep({&walk.Cone, &walk.Force});
    for (const std::int64_t step : WalkSteps({&walk.Cone, &walk.Force}, last)) {
        const TSignalValue* coneSample = walk.Cone.At(step);
        const TSignalValue* forceSample = walk.Force.At(step);
        switch (phase) {
        case TPhase::Idle:
            if (forceSample != nullptr) {
                walk.TakeForce(forceSample, step);
                ++walk.Counter;
                phase = TPhase::Force;
            }
            break;
        case TPhase::Force:
            if (coneSample != nullptr) {
                walk.Counter = 1;
                phase = TPhase::Cone;
                walk.ConeValue = std::max(walk.ConeValue, coneSample->Value);
            } else if (forceSample != nullptr) {
                previous = walk.Current;
                walk.TakeForce(forceSample, step);
                ++walk.Counter;
                if (walk.Counter == SaveAtStep)
                    walk.SaveForce(forceSample, step);
                if (walk.Counter == TimeoutStep) {
                    walk.ConeValue =
                        AroundValue(walk.ConeSignal, static_cast<double>(step) / 100.0);
                    walk.TakeSavedForce();
                    walk.Counter = AfterTimeoutStep;
                    walk.CloseStroke(step, strokeForce());
                }
            }
            break;
        case TPhase::Cone:
            if (coneSample != nullptr) {
                walk.ConeValue = std::max(walk.ConeValue, coneSample->Value);
                if (step == last)
                    walk.CloseStroke(step, strokeForce());
            } else {
                walk.CloseStroke(step, strokeForce());
                phase = TPhase::Force;
            }
            if (forceSample != nullptr)
                ++walk.Counter;
            break;
        }
    }
    return walk.Finish();
}

int WriteAutoDiscFricDataPartGEF(TGefDocument& gef, const TCpt& sounding,
                                 const TGefStrokeColumns& columns, double startDepth) {
    TStrokeWalk walk(gef, sounding, columns, startDepth);
    const TSignal* frictionSignal = sounding.getSignal(fs_a);
    const TSampleIndex friction(frictionSignal);
    enum class TPhase { Idle, Force, Cone, Friction };
    TPhase phase = TPhase::Idle;
    double frictionValue = 0.0;
    const auto closeStroke = [&](std::int64_t step) {
        const int row = walk.CloseStroke(step, walk.Current != nullptr ? walk.Current->Value : 0.0);
        SetCell(gef, columns.Friction, row, frictionValue);
        frictionValue = 0.0;
    };

    const std::int64_t last = LastStep({&walk.Cone, &walk.Force, &friction});
    for (const std::int64_t step : WalkSteps({&walk.Cone, &walk.Force, &friction}, last)) {
        const TSignalValue* coneSample = walk.Cone.At(step);
        const TSignalValue* forceSample = walk.Force.At(step);
        const TSignalValue* frictionSample = friction.At(step);
        const double depth = static_cast<double>(step) / 100.0;
        switch (phase) {
        case TPhase::Idle:
            if (forceSample != nullptr) {
                phase = TPhase::Force;
                walk.TakeForce(forceSample, step);
                ++walk.Counter;
            }
            break;
        case TPhase::Force:
            if (coneSample != nullptr) {
                walk.ConeValue = coneSample->Value;
                phase = TPhase::Cone;
                walk.Counter = 1;
            } else if (forceSample != nullptr) {
                ++walk.Counter;
                if (walk.Counter == SaveAtStep)
                    walk.SaveForce(forceSample, step);
                if (walk.Counter < TimeoutStep) {
                    walk.TakeForce(forceSample, step);
                } else if (walk.Counter == TimeoutStep) {
                    frictionValue = AroundValue(frictionSignal, depth);
                    walk.ConeValue = AroundValue(walk.ConeSignal, depth);
                    walk.TakeSavedForce();
                    walk.Counter = AfterTimeoutStep;
                    closeStroke(step);
                }
            }
            break;
        case TPhase::Cone:
            if (frictionSample != nullptr) {
                if (frictionSample->Value > 0.0)
                    frictionValue = frictionSample->Value;
                phase = TPhase::Friction;
            } else if (coneSample != nullptr) {
                walk.ConeValue = std::max(walk.ConeValue, coneSample->Value);
                if (step == last)
                    closeStroke(step);
            } else {
                phase = TPhase::Friction;
            }
            if (forceSample != nullptr)
                ++walk.Counter;
            break;
        case TPhase::Friction:
            if (frictionSample != nullptr) {
                frictionValue = std::max(frictionValue, frictionSample->Value);
                if (step == last)
                    closeStroke(step);
            } else {
                if (frictionValue < NoFriction)
                    frictionValue = AroundValue(frictionSignal, depth);
                closeStroke(step);
                phase = TPhase::Force;
            }
            if (forceSample != nullptr)
                ++walk.Counter;
            break;
        }
    }
    return walk.Finish();
}

} // namespace terravox
