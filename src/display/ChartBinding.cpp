/*
 * Walks the sounding's signals and, for each with a chart place, hands the chart's series to the
 * signal when it is drawn and sets the chart's value range from ApplyChartLimits when the signal
 * owns the scale. A MagX signal also recentres the magnetometer group. The cone charts are then
 * coloured.
 */
#include "display/ChartBinding.h"

#include "display/ChartGroup.h"
#include "display/DepthChart.h"
#include "model/CPTclass.h"

namespace terravox {

namespace {

bool IsPorePressure(TSignalIdent identity) {
    return identity == TSignalIdent::u1 || identity == TSignalIdent::u2 ||
           identity == TSignalIdent::u3;
}

} // namespace

bool BindSignalsToCharts(TCpt& sounding, const std::array<TDepthChart*, 8>& charts,
                         TMagChartGroup* mag, bool U_used, bool TvoImport, TColor background,
                         TColor grid) {
    bool bound = false;
    for (const auto& signal : sounding.SignalList()) {
        const TSignalIdent identity = signal->SignalIdent;
        const auto place = ChartPlaceOf(identity);
        // Signals without a chart place are neither drawn nor counted in the result.
        if (!place)
            continue;
        if (TvoImport && !U_used && IsPorePressure(identity))
            continue;
        // place->Chart indexes the array in TDepthChartId order, so the caller's order must match
        // it.
        TDepthChart* chart = charts[static_cast<std::size_t>(place->Chart)];
        if (!chart)
            continue;
        if (place->Drawn)
            signal->SetPointseries(&chart->Series(place->SeriesIndex));
        if (place->OwnsScale) {
            const TValueRange range =
                ApplyChartLimits(chart->ValueRange(), signal->MaxChart, signal->MinChart);
            chart->SetValueRange(range.Min, range.Max);
        }
        if (identity == TSignalIdent::MagX && mag)
            mag->DefaultMagnetoSignalCentering(sounding);
        // Set for any signal that reached a chart, even one used only for its scale.
        bound = true;
    }
    // Runs even when nothing was bound. The third argument is true only for the qc chart.
    for (TDepthChart* chart : charts)
        if (chart && IsConeChart(chart->Id()))
            chart->SetChartColors(background, grid, chart->Id() == TDepthChartId::qcChart);
    return bound;
}

} // namespace terravox
