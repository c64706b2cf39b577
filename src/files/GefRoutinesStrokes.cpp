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
    const TSignal* coneSignal = sounding.getSignal(qc_a);
    const TSampleIndex cone(coneSignal);
    const TSampleIndex force(sounding.getSignal(Qt_a));
    const TSampleIndex hydraulic(sounding.getSignal(Qt_Hydr));
    const TSampleIndex time(sounding.getSignal(SampleTime));
    WriteFirstRow(gef, columns, startDepth);

    enum class TPhase { Idle, Force, Cone };
    TPhase phase = TPhase::Idle;
    int blocks = 0;
    int counter = 0;
    double coneMax = 0.0;
    const TSignalValue* current = nullptr;
    const TSignalValue* currentHydraulic = nullptr;
    const TSignalValue* previous = nullptr;
    const TSignalValue* saved = nullptr;
    const TSignalValue* savedHydraulic = nullptr;

    const auto writeRow = [&](std::int64_t step) {
        const int row = blocks + 1;
        gef.set_data(1, row, blocks * StrokeLength_m + startDepth);
        SetCell(gef, columns.Cone, row, coneMax);
        double total = 0.0;
        if (current != nullptr) {
            total = current->Value;
            // A force that falls below half the one before was read while the
            // rods were released: the one before is the stroke's.
            if (previous != nullptr && previous->Value > 0.0 &&
                current->Value / previous->Value < 0.5)
                total = previous->Value;
        }
        SetCell(gef, columns.Force, row, total);
        if (columns.Hydraulic > 0)
            SetCell(gef, columns.Hydraulic, row,
                    currentHydraulic != nullptr ? currentHydraulic->Value : 0.0);
        const TSignalValue* timeSample = time.At(step);
        SetCell(gef, columns.Time, row, timeSample != nullptr ? timeSample->Value : 0.0);
        coneMax = 0.0;
    };

    const std::int64_t last = LastStep({&cone, &force});
    for (const std::int64_t step : WalkSteps({&cone, &force}, last)) {
        const TSignalValue* coneSample = cone.At(step);
        const TSignalValue* forceSample = force.At(step);
        switch (phase) {
        case TPhase::Idle:
            if (forceSample != nullptr) {
                current = forceSample;
                currentHydraulic = hydraulic.At(step);
                ++counter;
                phase = TPhase::Force;
            }
            break;
        case TPhase::Force:
            if (coneSample != nullptr) {
                counter = 1;
                phase = TPhase::Cone;
                coneMax = std::max(coneMax, coneSample->Value);
            } else if (forceSample != nullptr) {
                previous = current;
                current = forceSample;
                currentHydraulic = hydraulic.At(step);
                ++counter;
                if (counter == SaveAtStep) {
                    saved = current;
                    savedHydraulic = currentHydraulic;
                }
                if (counter == TimeoutStep) {
                    coneMax = AroundValue(coneSignal, static_cast<double>(step) / 100.0);
                    current = saved;
                    currentHydraulic = savedHydraulic;
                    counter = AfterTimeoutStep;
                    ++blocks;
                    writeRow(step);
                }
            }
            break;
        case TPhase::Cone:
            if (coneSample != nullptr) {
                coneMax = std::max(coneMax, coneSample->Value);
                if (step == last) {
                    ++blocks;
                    writeRow(step);
                }
            } else {
                ++blocks;
                writeRow(step);
                phase = TPhase::Force;
            }
            if (forceSample != nullptr)
                ++counter;
            break;
        }
    }
    gef.set_lastscan(blocks + 1);
    return blocks + 1;
}

int WriteAutoDiscFricDataPartGEF(TGefDocument& gef, const TCpt& sounding,
                                 const TGefStrokeColumns& columns, double startDepth) {
    const TSignal* coneSignal = sounding.getSignal(qc_a);
    const TSignal* frictionSignal = sounding.getSignal(fs_a);
    const TSampleIndex cone(coneSignal);
    const TSampleIndex force(sounding.getSignal(Qt_a));
    const TSampleIndex friction(frictionSignal);
    const TSampleIndex hydraulic(sounding.getSignal(Qt_Hydr));
    const TSampleIndex time(sounding.getSignal(SampleTime));
    WriteFirstRow(gef, columns, startDepth);

    enum class TPhase { Idle, Force, Cone, Friction };
    TPhase phase = TPhase::Idle;
    int blocks = 0;
    int counter = 0;
    double coneValue = 0.0;
    double frictionValue = 0.0;
    const TSignalValue* current = nullptr;
    const TSignalValue* currentHydraulic = nullptr;
    const TSignalValue* saved = nullptr;
    const TSignalValue* savedHydraulic = nullptr;

    const auto writeRow = [&](std::int64_t step) {
        const int row = blocks + 1;
        gef.set_data(1, row, blocks * StrokeLength_m + startDepth);
        SetCell(gef, columns.Cone, row, coneValue);
        SetCell(gef, columns.Force, row, current != nullptr ? current->Value : 0.0);
        SetCell(gef, columns.Friction, row, frictionValue);
        const TSignalValue* timeSample = time.At(step);
        SetCell(gef, columns.Time, row, timeSample != nullptr ? timeSample->Value : 0.0);
        if (columns.Hydraulic > 0)
            SetCell(gef, columns.Hydraulic, row,
                    currentHydraulic != nullptr ? currentHydraulic->Value : 0.0);
        coneValue = 0.0;
        frictionValue = 0.0;
    };

    const std::int64_t last = LastStep({&cone, &force, &friction});
    for (const std::int64_t step : WalkSteps({&cone, &force, &friction}, last)) {
        const TSignalValue* coneSample = cone.At(step);
        const TSignalValue* forceSample = force.At(step);
        const TSignalValue* frictionSample = friction.At(step);
        const double depth = static_cast<double>(step) / 100.0;
        switch (phase) {
        case TPhase::Idle:
            if (forceSample != nullptr) {
                phase = TPhase::Force;
                current = forceSample;
                currentHydraulic = hydraulic.At(step);
                ++counter;
            }
            break;
        case TPhase::Force:
            if (coneSample != nullptr) {
                coneValue = coneSample->Value;
                phase = TPhase::Cone;
                counter = 1;
            } else if (forceSample != nullptr) {
                ++counter;
                if (counter == SaveAtStep) {
                    saved = forceSample;
                    savedHydraulic = hydraulic.At(step);
                }
                if (counter < TimeoutStep) {
                    current = forceSample;
                    currentHydraulic = hydraulic.At(step);
                } else if (counter == TimeoutStep) {
                    ++blocks;
                    frictionValue = AroundValue(frictionSignal, depth);
                    coneValue = AroundValue(coneSignal, depth);
                    current = saved;
                    currentHydraulic = savedHydraulic;
                    counter = AfterTimeoutStep;
                    writeRow(step);
                }
            }
            break;
        case TPhase::Cone:
            if (frictionSample != nullptr) {
                if (frictionSample->Value > 0.0)
                    frictionValue = frictionSample->Value;
                phase = TPhase::Friction;
            } else if (coneSample != nullptr) {
                coneValue = std::max(coneValue, coneSample->Value);
                if (step == last) {
                    ++blocks;
                    writeRow(step);
                }
            } else {
                phase = TPhase::Friction;
            }
            if (forceSample != nullptr)
                ++counter;
            break;
        case TPhase::Friction:
            if (frictionSample != nullptr) {
                frictionValue = std::max(frictionValue, frictionSample->Value);
                if (step == last) {
                    ++blocks;
                    writeRow(step);
                }
            } else {
                if (frictionValue < NoFriction)
                    frictionValue = AroundValue(frictionSignal, depth);
                ++blocks;
                writeRow(step);
                phase = TPhase::Force;
            }
            if (forceSample != nullptr)
                ++counter;
            break;
        }
    }
    gef.set_lastscan(blocks + 1);
    return blocks + 1;
}

} // namespace terravox
