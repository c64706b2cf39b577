#pragma once

// The rig of an automated discontinuous cone pushes in strokes: the inner
// rods alone (the cone), the outer tubes alone (total force), or both. Two
// switch inputs of the logger (fields 3 and 4) tell which; the pulse counter
// follows the pushing head.

#include "model/CptTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace terravox::loggersim {

// What the load cell on channel 1 carries during a segment.
enum class TStrokeLoad { slNone, slCone, slSleeve, slTotal };

struct TStrokeSegment {
    bool TotalActive = false; // field 3
    bool ConeActive = false;  // field 4
    // Counter travel; 0 is a single line where the head stands.
    double TravelCm = 0.0;
    TStrokeLoad Load = TStrokeLoad::slNone;
};

// Field 3 or 4 counts for an active and for an inactive input.
inline constexpr long long kStrokeInputActive = 0;
inline constexpr double kStrokeInputInactiveMv = 5000.0;

// The usual pattern of each automated cone, repeated while the rig pushes;
// nothing for any other cone type.
std::optional<std::vector<TStrokeSegment>> DefaultStrokePattern(TConeType coneType);

// Walks a pattern line by line. Every segment's first line stands where the
// last one ended (the rig switches before it moves on), the following lines
// move by the rig's travel per line, the last one ends exactly at the
// segment's end.
class TStrokeWalk {
public:
    explicit TStrokeWalk(std::vector<TStrokeSegment> pattern);

    struct TLine {
        // Head travel since the walk started.
        double PositionCm = 0.0;
        const TStrokeSegment* Segment = nullptr;
    };
    // The next line with the head moving `stepCm` per line.
    TLine Next(double stepCm);

private:
    std::vector<TStrokeSegment> FPattern;
    std::size_t FSegment = 0;
    double FDoneInSegment = 0.0;
    bool FSegmentStarted = false;
    // Head travel at the start of the current segment.
    double FSegmentStart = 0.0;
};

} // namespace terravox::loggersim
