/*
 * Maps borehole states to their file texts and works out the plan's pixel geometry at 25 pixels
 * per metre. A load first folds every offset into a TPlanExtent; PlanAreaSize and PointPlace then
 * turn that extent into the area size and the point places. AddPlaced stores each point's Y shift,
 * so Resize can recompute the tops for a new height. Spreadsheet rows are parsed completely before
 * the plan is replaced, so a failing row leaves the plan as it was.
 */
#include "files/BoreholePlan.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace terravox {

namespace {

struct TStateName {
    TBoreHoleState State;
    std::string_view Text;
};
// The same table serves both directions; an unmatched state writes the first entry's text.
constexpr std::array<TStateName, 3> kStateNames{{
    {TBoreHoleState::BH_not_measured, "Not_measured"},
    {TBoreHoleState::BH_measured, "Measured"},
    {TBoreHoleState::BH_Distortion_measure, "Distortion_measure"},
}};

// Offsets are bounded, so every pixel value here fits an int.
int RoundPixels(double value) {
    return static_cast<int>(RoundHalfEven(value));
}

int AreaExtent(double minimum, double maximum) {
    // For X offsets from -4 to 10 m the width is (4 + 10 + 2) × 25 = 400 pixels; a positive
    // minimum also adds its value.
    return RoundPixels((std::fabs(minimum) + maximum + 2) * kPixelsPerMetre);
}

} // namespace

std::string_view BoreHoleStateText(TBoreHoleState state) {
    for (const auto& name : kStateNames)
        if (name.State == state)
            return name.Text;
    return kStateNames[0].Text;
}

TBoreHoleState BoreHoleStateFromText(std::string_view text) {
    for (const auto& name : kStateNames)
        if (name.Text == text)
            return name.State;
    return TBoreHoleState::BH_not_measured;
}

void TPlanExtent::FoldX(double x) {
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
}

void TPlanExtent::FoldY(double y) {
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

TPlanAreaSize PlanAreaSize(const TPlanExtent& extent) {
    return {AreaExtent(extent.MinX, extent.MaxX), AreaExtent(extent.MinY, extent.MaxY)};
}

TPlanAreaSize EnlargedPlanAreaSize(const TPlanExtent& extent) {
    const TPlanAreaSize fitted = PlanAreaSize(extent);
    auto enlarged = [](double maximum, int least) {
        // With offsets from -30 to -20 m, the fitted height is 300 and the plain formula gives
        // (-18) × 25 + 1000 = 550, so 550 is used.
        return std::max(least, RoundPixels((maximum + 2) * kPixelsPerMetre + 1000));
    };
    return {enlarged(extent.MaxX, fitted.Width), enlarged(extent.MaxY, fitted.Height)};
}

TPixelPlace PointPlace(const TPlanExtent& extent, int planHeight, double x, double y) {
    // With a minimum X of -4 m, a point at x = 2 m is placed at (4 + 2) × 25 = 150 pixels.
    return {RoundPixels((std::fabs(extent.MinX) + x) * kPixelsPerMetre),
            ReplacedTop(planHeight, y, std::fabs(extent.MinY))};
}

int ReplacedTop(int planHeight, double y, double yShift) {
    // With a plan height of 400, y = 0 and a shift of 4, the top is 400 - 30 - 100 = 270.
    return planHeight - kBoreHoleSize - RoundPixels((yShift + y) * kPixelsPerMetre);
}

int YAxisFirstValue(int planHeight, int planTop, int stripHeight) {
    return RoundPixels((planHeight + planTop - stripHeight + 3) / double(kPixelsPerMetre));
}

TAxisMark YAxisMark(int firstValue, int stripHeight, int index) {
    // Index 0 sits at the strip's bottom, and each further index is one metre (25 pixels) higher;
    // the label is 28 pixels and the tick 20 pixels above the step.
    const int step = kPixelsPerMetre * index;
    return {firstValue + index, stripHeight - step - 28, stripHeight - step - 20};
}

int XAxisFirstValue(int planLeft) {
    return RoundPixels((3 - planLeft) / double(kPixelsPerMetre));
}

TAxisMark XAxisMark(int firstValue, int index) {
    // The X marks start 30 pixels in; the label centre is 18 pixels on and the tick 17 pixels on.
    const int at = 30 + kPixelsPerMetre * index;
    return {firstValue + index, at + 18, at + 17};
}

void TBorePlan::Resize(TPlanAreaSize size) {
    FArea = size;
    // Only Top is recomputed; Left and the original places are kept.
    for (auto& point : FPoints)
        point.Top = ReplacedTop(size.Height, point.Y_Offset, point.Y_Shift);
}

void TBorePlan::AddPlaced(std::vector<TBoreHolePoint> points, const TPlanExtent& extent) {
    const TPlanAreaSize area = PlanAreaSize(extent);
    for (auto& point : points) {
        const TPixelPlace place = PointPlace(extent, area.Height, point.X_Offset, point.Y_Offset);
        // At load, the original and current places are the same.
        point.Org_Left = point.Left = place.Left;
        point.Org_Top = point.Top = place.Top;
        // The shift comes from this load's extent and is kept through later resizes.
        point.Y_Shift = std::fabs(extent.MinY);
        FPoints.push_back(std::move(point));
    }
    // The area becomes this load's fitted area, even when the points are appended to existing
    // ones.
    FArea = area;
}

void TBorePlan::ReplaceByRows(const std::vector<TPlanRow>& rows) {
    TPlanExtent extent;
    std::vector<TBoreHolePoint> points;
    const TPlanRow empty;
    // Past the last row, an empty row stands in, and its empty number text ends the loop. Its zero
    // offsets are still folded, so rows that all have X ≥ 5 still give a minimum X of 0.
    for (std::size_t i = 0;; ++i) {
        const TPlanRow& row = i < rows.size() ? rows[i] : empty;
        const std::string where = "row " + std::to_string(i + 1);
        for (double offset : {row.X, row.Y})
            if (!std::isfinite(offset) || std::fabs(offset) > kMaxPlanOffset)
                throw TBorePlanError(where + ": the offset is beyond 10000000 m");
        extent.FoldX(row.X);
        extent.FoldY(row.Y);
        if (row.NumberText.empty())
            break;
        TBoreHolePoint point;
        point.X_Offset = row.X;
        point.Y_Offset = row.Y;
        // Every error is thrown before FPoints is touched.
        if (!TryStrToInt(row.NumberText, point.BoreholeNumber))
            throw TBorePlanError(where + ": '" + row.NumberText + "' is not a valid integer value");
        points.push_back(std::move(point));
    }
    // The old points are cleared only after every row has parsed.
    FPoints.clear();
    AddPlaced(std::move(points), extent);
}

void MarkBoreholeMeasured(TBoreHolePoint& point, const std::filesystem::path& soundingFile) {
    point.BoreholeState = TBoreHoleState::BH_measured;
    // The copy is changed, not the argument: "a/b.cpt" becomes "a/b.TVO", and a name without an
    // extension gets ".TVO" appended.
    point.Boreholefile = std::filesystem::path(soundingFile).replace_extension(".TVO").string();
}

std::filesystem::path SpreadsheetPlanFileName(const std::filesystem::path& spreadsheet,
                                              TDateTime now) {
    const TDateParts at = DecodeDateTime(now);
    // Hour and minute are written directly after each other, with no separator and no zero
    // padding.
    const std::string stamp = std::to_string(at.Year) + "-" + std::to_string(at.Month) + "-" +
                              std::to_string(at.Day) + "_" + std::to_string(at.Hour) +
                              std::to_string(at.Minute);
    // The stamp is placed directly in front of the spreadsheet's stem, and the extension is always
    // the upper-case ".XML".
    return spreadsheet.parent_path() / (stamp + spreadsheet.stem().string() + ".XML");
}

} // namespace terravox
