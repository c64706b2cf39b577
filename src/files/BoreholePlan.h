#pragma once

// The borehole plan: the test points of a site on a local grid in metres,
// their places on the plan area in pixels, and the plan file they are kept in.
// The plan window draws what this holds; everything here is free of the GUI.

#include "base/DateTime.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

enum class TBoreHoleState { BH_not_measured, BH_measured, BH_Distortion_measure };

// The text of a state in the plan file; unknown texts read as not measured.
std::string_view BoreHoleStateText(TBoreHoleState state);
TBoreHoleState BoreHoleStateFromText(std::string_view text);

// One test point.
struct TBoreHolePoint {
    TBoreHoleState BoreholeState = TBoreHoleState::BH_not_measured;
    double X_Offset = 0;
    double Y_Offset = 0;
    int BoreholeNumber = 0;
    std::string Boreholefile;
    int Org_Left = 0; // the place given at load
    int Org_Top = 0;
    int Left = 0; // the place now, lower-left corner of the circle
    int Top = 0;
    // The smallest Y offset's magnitude of the load that placed the point:
    // re-placing keeps it, so points with negative Y stay on the plan.
    double Y_Shift = 0;
};

// A plan whose offsets are beyond this (or not finite) is refused: pixel
// places of larger ones no longer fit an int.
inline constexpr double kMaxPlanOffset = 10'000'000;
inline constexpr int kPixelsPerMetre = 25;
inline constexpr int kBoreHoleSize = 30;
inline constexpr int kMaxPlanFilePoints = 10000;

// The running extremes of a load, starting at -/+ 10 000 000 m.
struct TPlanExtent {
    double MinX = kMaxPlanOffset, MaxX = -kMaxPlanOffset;
    double MinY = kMaxPlanOffset, MaxY = -kMaxPlanOffset;
    void FoldX(double x);
    void FoldY(double y);
};

struct TPlanAreaSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TPlanAreaSize&) const = default;
};

// (|min| + max + 2) x 25 pixels on both axes, rounded.
TPlanAreaSize PlanAreaSize(const TPlanExtent& extent);
// The room the plan file loader leaves: (max + 2) x 25 + 1000 pixels, never
// smaller than PlanAreaSize (with only negative offsets the plain formula
// shrinks the area below its points, or below zero).
TPlanAreaSize EnlargedPlanAreaSize(const TPlanExtent& extent);

struct TPixelPlace {
    int Left = 0;
    int Top = 0;
    bool operator==(const TPixelPlace&) const = default;
};

// Where a loader puts a point: left (|min X| + X) x 25, top plan height - 30 -
// (|min Y| + Y) x 25, rounded.
TPixelPlace PointPlace(const TPlanExtent& extent, int planHeight, double x, double y);
// The top of a point once the plan area is `planHeight` high; its left stays.
int ReplacedTop(int planHeight, double y, double yShift);

// The axis strips: 1001 labels each, one a metre.
inline constexpr int kAxisLabelCount = 1001;
struct TAxisMark {
    int Value = 0;
    int LabelPos = 0; // Y axis: the label's top; X axis: the label's centre
    int TickPos = 0;  // Y axis: the tick's y; X axis: the tick's x
    bool operator==(const TAxisMark&) const = default;
};
int YAxisFirstValue(int planHeight, int planTop, int stripHeight);
TAxisMark YAxisMark(int firstValue, int stripHeight, int index);
int XAxisFirstValue(int planLeft);
TAxisMark XAxisMark(int firstValue, int index);

// A plan that cannot be read; the message names the element or row, and the
// plan is left as it was.
class TBorePlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One spreadsheet row: columns 1 and 2 as numbers, column 3 as shown.
struct TPlanRow {
    double X = 0;
    double Y = 0;
    std::string NumberText;
};

class TBorePlan {
public:
    const std::vector<TBoreHolePoint>& Points() const { return FPoints; }
    std::vector<TBoreHolePoint>& Points() { return FPoints; }
    TPlanAreaSize Area() const { return FArea; }

    // A new size re-places every point by its Y offset and shift.
    void Resize(TPlanAreaSize size);
    void DelAllBoreHoles() { FPoints.clear(); }

    // Replaces the plan by the rows up to the first with an empty number
    // text, which counts in the extent with its offsets (missing rows past the
    // sheet's end as 0). Throws TBorePlanError naming the row (from 1) for a
    // number that is not an integer or an offset out of range; the plan is
    // then unchanged.
    void ReplaceByRows(const std::vector<TPlanRow>& rows);

    // Adds the plan file's points; false (nothing changed) when the file is
    // missing. Throws TBorePlanError naming the element for a file that is not
    // a plan or holds an offset or number that cannot be used.
    bool LoadBoreholeXMLfile(const std::filesystem::path& Filename);
    // The same for the bytes of a plan file.
    void LoadBoreholeXML(std::string_view bytes);

    // Replaces the plan by the first worksheet of an .xlsx workbook as
    // ReplaceByRows does. Throws TBorePlanError naming the row or part; an
    // .xls or any other file type is refused.
    void LoadBoreholeExcelfile(const std::filesystem::path& Filename);
    void LoadBoreholeXlsx(std::string_view bytes);

    // Writes every point, replacing the file atomically. Throws TFileError.
    void SaveBoreholeXMLfile(const std::filesystem::path& Filename) const;
    std::string BoreholeXML() const;

private:
    // Appends the points placed on an area for `extent`.
    void AddPlaced(std::vector<TBoreHolePoint> points, const TPlanExtent& extent);

    std::vector<TBoreHolePoint> FPoints;
    TPlanAreaSize FArea;
};

// Marks the point chosen for a finished sounding: measured, with the sounding
// file's name ending in ".TVO".
void MarkBoreholeMeasured(TBoreHolePoint& point, const std::filesystem::path& soundingFile);

// The plan file an imported spreadsheet gets, in its folder: year-month-day_
// hourminute (no leading zeros) + the spreadsheet's name ending in ".XML".
std::filesystem::path SpreadsheetPlanFileName(const std::filesystem::path& spreadsheet,
                                              TDateTime now);

} // namespace terravox
