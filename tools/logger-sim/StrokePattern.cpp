#include "StrokePattern.h"

#include <algorithm>
#include <utility>

namespace terravox::loggersim {

namespace {

using L = TStrokeLoad;

constexpr double kEndToleranceCm = 1e-9;

// A cone stroke of 4 cm, the switch to the outer tubes, and 20 cm with both.
const std::vector<TStrokeSegment> kDoubleCone = {
    {false, true, 4.0, L::slCone},
    {false, false, 0.0, L::slNone},
    {true, false, 0.0, L::slTotal},
    {true, true, 20.0, L::slTotal},
};

// Three centimetres of cone; the line that passes the fourth is total-only,
// which is what leads the machine on to the five-centimetre sleeve stroke.
const std::vector<TStrokeSegment> kFrictionCone = {
    {false, true, 3.0, L::slCone},   {true, false, 1.0, L::slSleeve},
    {false, true, 5.0, L::slSleeve}, {false, false, 0.0, L::slNone},
    {true, false, 0.0, L::slTotal},  {true, true, 20.0, L::slTotal},
};

} // namespace

std::optional<std::vector<TStrokeSegment>> DefaultStrokePattern(TConeType coneType) {
    if (coneType == TConeType::ctDiscDoubleAuto)
        return kDoubleCone;
    if (coneType == TConeType::ctDiscFrictionAuto)
        return kFrictionCone;
    return std::nullopt;
}

TStrokeWalk::TStrokeWalk(std::vector<TStrokeSegment> pattern) : FPattern(std::move(pattern)) {}

TStrokeWalk::TLine TStrokeWalk::Next(double stepCm) {
    if (FPattern.empty())
        return {FSegmentStart, nullptr};
    if (FSegmentStarted && FDoneInSegment >= FPattern[FSegment].TravelCm) {
        FSegmentStart += FPattern[FSegment].TravelCm;
        FSegment = (FSegment + 1) % FPattern.size();
        FSegmentStarted = false;
        FDoneInSegment = 0.0;
    }
    const TStrokeSegment& segment = FPattern[FSegment];
    if (FSegmentStarted) {
        FDoneInSegment += std::max(stepCm, 0.0);
        // The segment ends exactly at its travel, whatever the rounding of
        // the steps before.
        if (FDoneInSegment > segment.TravelCm - kEndToleranceCm)
            FDoneInSegment = segment.TravelCm;
    }
    FSegmentStarted = true;
    return {FSegmentStart + FDoneInSegment, &segment};
}

} // namespace terravox::loggersim
