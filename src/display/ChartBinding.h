#pragma once

// Which signal of a sounding is drawn on which depth chart, and the value
// scales the cone calibration gives the charts.

#include "base/Color.h"

#include <array>

namespace terravox {

class TCpt;
class TDepthChart;
class TMagChartGroup;

// Binds the sounding's signals to the charts (given in TDepthChartId order;
// a null chart is skipped) and applies their scales, then the colours of the
// five cone charts. `TvoImport`: the sounding came from the program's own
// sounding file, whose pore-pressure signals are bound only when `U_used`.
// True when any signal was bound.
bool BindSignalsToCharts(TCpt& sounding, const std::array<TDepthChart*, 8>& charts,
                         TMagChartGroup* mag, bool U_used, bool TvoImport, TColor background,
                         TColor grid);

} // namespace terravox
