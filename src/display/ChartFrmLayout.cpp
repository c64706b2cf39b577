/*
 * Works out, without any widget code, where the sounding window's chart columns and bottom-panel
 * controls go, and which captions and axis presets a sounding's signals call for. The two case
 * selectors turn flags into a layout case. The column functions turn that case into pixel columns,
 * built from fixed fractions of the page width. BottomPanelLayout takes the first three of those
 * columns and places the gauges from the right edge, then fits the panels and grids into the room
 * left of them. The two caption builders check which signals the sounding holds, or which sit on
 * channels 1 to 3, and fill a TChartCaptions; later checks overwrite earlier ones. No state is
 * kept between calls.
 */
#include "display/ChartFrmLayout.h"

#include "base/Translate.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace terravox {

namespace {

// std::lround rounds halves away from zero, so 500.5 becomes 501 rather than 500.
int Px(double value) {
    return static_cast<int>(std::lround(value));
}

// Left and width are rounded separately, so neighbouring columns can leave a one-pixel gap. On a
// 1000-pixel page, qc is 0.2982 → 298 wide. The next column starts at 0.47364 → 474, not at 298 +
// 175 = 473.
TLayoutColumn Column(double left, double width, int pageWidth) {
    return {Px(left * pageWidth), Px(width * pageWidth), true};
}

// Stands in for any column whose fraction is 0: no width, and hidden.
constexpr TLayoutColumn Hidden{0, 0, false};

// Height of the length, speed and third value panels above the grids.
constexpr int ValuePanelHeight = 41;
// The round lamp of the conductivity module's link, left of the speed dial.
constexpr int ModuleIndicatorSize = 16;

// True when the sounding holds the signal at all, whatever channel carries it.
bool Has(const TCpt& sounding, TSignalIdent identity) {
    return sounding.getSignal(identity) != nullptr;
}

// True only when the source has a signal and that signal's identity is one of those listed; an
// empty channel gives false.
bool OnChannel(const TCpt& sounding, TSignalSource source,
               std::initializer_list<TSignalIdent> identities) {
    const TSignal* signal = sounding.GetSignalOnSignalSource(source);
    if (signal == nullptr)
        return false;
    for (TSignalIdent identity : identities)
        if (signal->SignalIdent == identity)
            return true;
    return false;
}

// The identities that count as qc on channel 1, friction on channel 2 and pore pressure on channel
// 3 in both caption builders.
constexpr auto qcIdents = {TSignalIdent::qc, TSignalIdent::qc_a};
constexpr auto fsIdents = {TSignalIdent::fs_a, TSignalIdent::fs, TSignalIdent::fs_SubCone};
constexpr auto uIdents = {TSignalIdent::u1, TSignalIdent::u2, TSignalIdent::u3};

// Enum value used as an array index, so the arrays must keep the enumerators' declaration order.
constexpr auto ix(TConeColumn column) {
    return static_cast<std::size_t>(column);
}

} // namespace

// A mechanical cone wins over the pore-pressure flag.
TConeLayoutCase GetConeLayoutCase(bool mechanicalCone, bool porePressure) {
    if (mechanicalCone)
        return TConeLayoutCase::lcMechanical;
    return porePressure ? TConeLayoutCase::lcPorePressure : TConeLayoutCase::lcNoPorePressure;
}

TConeColumns ConeColumnLayout(TConeLayoutCase layoutCase, int pageWidth, bool inclination) {
    const int W = pageWidth;
    // Widths as fractions of the page, 0 for a hidden column.
    std::array<double, 5> widths{};
    // Each row sums to about 1: 0.2982 + 4 × 0.17544 = 0.99996 and 0.3617 + 3 × 0.21276 = 0.99998.
    // The mechanical case has no inclination column, so the branch below never changes it.
    switch (layoutCase) {
    case TConeLayoutCase::lcMechanical:
        widths = {0.5, 0.5, 0.0, 0.0, 0.0};
        break;
    case TConeLayoutCase::lcPorePressure:
        widths = {0.2982, 0.17544, 0.17544, 0.17544, 0.17544};
        break;
    case TConeLayoutCase::lcNoPorePressure:
        widths = {0.3617, 0.21276, 0.0, 0.21276, 0.21276};
        break;
    }
    // Without an inclination sensor its column is left out and the others
    // share the page in the same proportions.
    if (!inclination && widths[ix(TConeColumn::ccIRes)] > 0.0) {
        const double rest = 1.0 - widths[ix(TConeColumn::ccIRes)];
        widths[ix(TConeColumn::ccIRes)] = 0.0;
        for (double& width : widths)
            width /= rest;
    }
    TConeColumns columns{};
    double left = 0.0;
    // Left advances in page fractions by each width, so a hidden column takes no room. Pixels are
    // rounded once per column, inside Column.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        columns[i] = widths[i] > 0.0 ? Column(left, widths[i], W) : Hidden;
        left += widths[i];
    }
    return columns;
}

// Either flag alone gives the conductivity layout.
TMagLayoutCase GetMagLayoutCase(bool conductivityModule, bool conductivityMeter) {
    return conductivityModule || conductivityMeter ? TMagLayoutCase::mlConductivity
                                                   : TMagLayoutCase::mlMagnetometer;
}

// Conductivity: two 49% columns, and a hidden third whose Left sits where the second ends (980 on
// a 1000-pixel page). Magnetometer: 32.5% columns starting at 0, 33% and 66%. That gives 0/325,
// 330/325 and 660/325 at 1000 pixels, with 5-pixel gaps between them and 15 pixels free at the
// right.
TMagColumns MagColumnLayout(TMagLayoutCase layoutCase, int pageWidth) {
    const int W = pageWidth;
    if (layoutCase == TMagLayoutCase::mlConductivity)
        return {Column(0.0, 0.49, W), Column(0.49, 0.49, W), TLayoutColumn{Px(0.98 * W), 0, false}};
    return {Column(0.0, 0.325, W), Column(0.33, 0.325, W), Column(0.66, 0.325, W)};
}

// The bound is inclusive: 1280 gives 14 points, 1281 gives 18.
int LengthSpeedFontPoints(int clientWidth) {
    return clientWidth <= 1280 ? 14 : 18;
}

TBottomPanelLayout BottomPanelLayout(const TLayoutColumn& first, const TLayoutColumn& second,
                                     const TLayoutColumn& third, int width, int height,
                                     bool shareRoom) {
    // Only the columns' widths and visibility are used, not their Left. The panels are stacked
    // from x = 0 by width.
    const int W = width;
    const int H = height;
    // Hidden columns take no room, whatever width they had before. The third
    // value panel shows more than pore pressure (temperature, total force, the
    // qc value beside the conductivity charts), so without its column it takes
    // the second column's width instead of vanishing.
    const int firstWidth = first.Visible ? first.Width : 0;
    const int secondWidth = second.Visible ? second.Width : 0;
    const int thirdWidth = third.Visible ? third.Width : secondWidth;
    // Below 82 pixels the value panels and grids split the height evenly (H = 60 gives 30 and 30);
    // otherwise the panels get 41 and the grids the rest.
    const int panelHeight = H < 2 * ValuePanelHeight ? H / 2 : ValuePanelHeight;
    const int gridHeight = H - panelHeight;

    TBottomPanelLayout layout;
    // The gauges are placed from the right edge and are never clipped. For W = 1000 and H = 140,
    // the compass spans 858..998 and the dial starts at Px(702.4) = 702 with width Px(152.6) =
    // 153.
    layout.Compass = {W - H - 2, 0, H, H};
    layout.Dial = {Px(W - 1.09 * H - H - 5), 0, Px(1.09 * H), H};
    // The lamp sits 20 pixels left of the dial, at 682 in the example above, so limit is 680.
    layout.ModuleIndicator = {layout.Dial.Left - 20, 4, ModuleIndicatorSize, ModuleIndicatorSize};
    const int limit = layout.ModuleIndicator.Left - 2;
    // Shortens a rectangle so it ends at limit. A rectangle starting at or past limit gets width
    // 0, never a negative width.
    const auto clipped = [limit](int left, int top, int w, int h) {
        return TLayoutRect{left, top, std::clamp(limit - left, 0, w), h};
    };
    // Example with limit 681: half = 340, speed = 170, third value panel = 171, second grid = 341.
    // Column widths play no part here.
    if (shareRoom) {
        const int room = std::max(limit, 0);
        const int half = room / 2;
        const int speed = (room - half) / 2;
        layout.LengthPanel = {0, 0, half, panelHeight};
        layout.Grid1 = {0, panelHeight, half, gridHeight};
        layout.SpeedPanel = {half, 0, speed, panelHeight};
        layout.ThirdPanel = {half + speed, 0, room - half - speed, panelHeight};
        layout.Grid2 = {half, panelHeight, room - half, gridHeight};
        return layout;
    }
    // Magnetometer example, three 325-pixel columns and limit 680: Grid2 starts at 325 and is cut
    // from 650 to 355 pixels. The third panel starts at 650 and keeps only 30 pixels.
    layout.LengthPanel = clipped(0, 0, firstWidth, panelHeight);
    layout.Grid1 = clipped(0, panelHeight, firstWidth, gridHeight);
    layout.SpeedPanel = clipped(firstWidth, 0, secondWidth, panelHeight);
    layout.Grid2 = clipped(firstWidth, panelHeight, secondWidth + thirdWidth, gridHeight);
    layout.ThirdPanel = clipped(firstWidth + secondWidth, 0, thirdWidth, panelHeight);
    return layout;
}

// Fills only captions whose signals are present; every other caption stays empty. Axis presets are
// set only for the conductivity, gamma and temperature charts, so all other charts keep their
// current range.
TChartCaptions TestStartCaptions(const TCpt& sounding, bool conductivityModule) {
    TChartCaptions captions;
    if (OnChannel(sounding, TSignalSource::ch1, qcIdents))
        captions.Cone[ix(TConeColumn::ccQc)] = tr("Tip resistance");
    // Total friction (Qst) is offered only when no sleeve-friction identity is on channel 2.
    if (OnChannel(sounding, TSignalSource::ch2, fsIdents))
        captions.Cone[ix(TConeColumn::ccFs)] = tr("Local sleeve friction");
    else if (OnChannel(sounding, TSignalSource::ch2, {TSignalIdent::Qst}))
        captions.Cone[ix(TConeColumn::ccFs)] = tr("Total friction");
    if (OnChannel(sounding, TSignalSource::ch3, uIdents))
        captions.Cone[ix(TConeColumn::ccU)] = tr("Pore pressure");
    if (Has(sounding, TSignalIdent::Rf))
        captions.Cone[ix(TConeColumn::ccRf)] = tr("Friction ratio (Rf)");
    if (Has(sounding, TSignalIdent::i_res))
        captions.Cone[ix(TConeColumn::ccIRes)] = tr("Inclination");
    if (Has(sounding, TSignalIdent::MagX))
        captions.Mag[0] = tr("Magnetic field X");
    if (Has(sounding, TSignalIdent::MagY))
        captions.Mag[1] = tr("Magnetic field Y");
    if (Has(sounding, TSignalIdent::MagZ))
        captions.Mag[2] = tr("Magnetic field Z");

    // The checks below overwrite each other: a gamma meter beats conductivity, and conductivity
    // beats the magnetometer default.
    captions.MagTabCaption = tr("Magnetometer");
    if (conductivityModule || Is_it_a_TVX_EC_meter(sounding.SignalList()))
        captions.MagTabCaption = tr("Conductivity");
    if (Is_it_a_Gamma_meter(sounding.SignalList()))
        captions.MagTabCaption = tr("Gamma");

    if (Has(sounding, TSignalIdent::EC_TVX_EC)) {
        captions.Mag[0] = tr("Conductivity");
        captions.MagAxes[0] = TAxisRange{0.0, 0.05};
    }
    // Checked after EC_TVX_EC, so a sounding holding both gets the gamma caption and the 0–300
    // range on the first chart.
    if (Has(sounding, TSignalIdent::Gamma_count)) {
        captions.Mag[0] = tr("Gamma Radiation (counts/s)");
        captions.MagAxes[0] = TAxisRange{0.0, 300.0};
    }
    if (Has(sounding, TSignalIdent::EC_TVX_T)) {
        captions.Mag[1] = tr("Temperature");
        captions.MagAxes[1] = TAxisRange{0.0, 30.0};
    }
    return captions;
}

// Like TestStartCaptions, but each caption found here carries its unit and sets a fixed axis
// preset for its chart.
TChartCaptions OpenedFileCaptions(const TCpt& sounding) {
    TChartCaptions captions;
    auto set = [&captions](TConeColumn column, std::string text, double minimum, double maximum) {
        captions.Cone[ix(column)] = std::move(text);
        captions.ConeAxes[ix(column)] = TAxisRange{minimum, maximum};
    };
    if (OnChannel(sounding, TSignalSource::ch1, qcIdents))
        set(TConeColumn::ccQc, tr("Tip resistance") + " MPa", 0.0, 40.0);
    if (OnChannel(sounding, TSignalSource::ch2, fsIdents))
        set(TConeColumn::ccFs, tr("Local sleeve friction") + " MPa", 0.0, 0.5);
    else if (OnChannel(sounding, TSignalSource::ch2, {TSignalIdent::Qst}))
        set(TConeColumn::ccFs, tr("Total friction"), 0.0, 100.0);
    if (OnChannel(sounding, TSignalSource::ch3, uIdents))
        set(TConeColumn::ccU, tr("Pore pressure ") + " MPa", 0.0, 2.0);
    if (Has(sounding, TSignalIdent::Rf))
        set(TConeColumn::ccRf, tr("Friction ratio (Rf)") + " %", 0.0, 10.0);
    if (Has(sounding, TSignalIdent::i_res))
        set(TConeColumn::ccIRes, tr("Inclination") + " \u00b0", 0.0, 15.0);

    // Magnetometer axes are all set to ±10. If EC_TVX_EC is also present, only the first axis is
    // replaced below, so the second keeps ±10.
    if (Has(sounding, TSignalIdent::MagX)) {
        captions.Mag = {tr("Magnetic field X"), tr("Magnetic field Y"), tr("Magnetic field Z")};
        captions.MagAxes.fill(TAxisRange{-10.0, 10.0});
    }
    // The tab caption depends only on EC_TVX_EC here; gamma signals are not checked.
    if (Has(sounding, TSignalIdent::EC_TVX_EC)) {
        captions.Mag[0] = tr("Conductivity [S/m]");
        captions.Mag[1] = tr("Temperature [\u00b0C]");
        captions.MagAxes[0] = TAxisRange{0.0, 0.05};
        captions.MagTabCaption = tr("Conductivity");
    } else {
        captions.MagTabCaption = tr("Magnetometer");
    }
    return captions;
}

} // namespace terravox
