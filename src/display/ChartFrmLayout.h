#pragma once

// The arithmetic of the sounding window, kept free of Qt so it can be checked
// on its own: where the chart columns and the bottom-panel controls go for a
// page width, and which captions and value ranges a sounding's signals give.

#include <array>
#include <optional>
#include <string>

namespace terravox {

class TCpt;
struct TAppSettings;

// One chart column (chart, caption panel, value panel) of a page, in pixels.
struct TLayoutColumn {
    int Left = 0;
    int Width = 0;
    bool Visible = true;
    friend bool operator==(const TLayoutColumn&, const TLayoutColumn&) = default;
};

struct TLayoutRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TLayoutRect&, const TLayoutRect&) = default;
};

// The columns of the "Cone" page, in the order qc, fs, pore pressure,
// friction ratio, inclination.
enum class TConeColumn { ccQc, ccFs, ccU, ccRf, ccIRes };
using TConeColumns = std::array<TLayoutColumn, 5>;

enum class TConeLayoutCase { lcMechanical, lcPorePressure, lcNoPorePressure };
// A mechanical cone has two columns whatever its signals are.
TConeLayoutCase GetConeLayoutCase(bool mechanicalCone, bool porePressure);
// `inclination`: the cone has an inclination sensor; without one its column
// is left out and the others widen to fill the page.
TConeColumns ConeColumnLayout(TConeLayoutCase layoutCase, int pageWidth, bool inclination = true);

// The columns of the "Magnetometer" page: X, Y, Z.
using TMagColumns = std::array<TLayoutColumn, 3>;
enum class TMagLayoutCase { mlMagnetometer, mlConductivity };
// Conductivity: the conductivity module is used or the sounding holds EC_TVX_EC.
TMagLayoutCase GetMagLayoutCase(bool conductivityModule, bool conductivityMeter);
TMagColumns MagColumnLayout(TMagLayoutCase layoutCase, int pageWidth);

// Point size of the length and speed panels: 14 up to a client width of 1280
// pixels, 18 above.
int LengthSpeedFontPoints(int clientWidth);

// The controls of a page's bottom panel of client size W x H, placed after the
// page's first three columns (qc, fs and pore pressure on the "Cone" page).
// The third value panel keeps the second column's width when the third
// column is hidden.
// The panels and grids stop short of the gauges and the module lamp, which
// they would otherwise run under (three magnetometer columns, a mechanical
// cone, a narrow window).
struct TBottomPanelLayout {
    TLayoutRect Compass;
    TLayoutRect Dial;
    TLayoutRect ModuleIndicator;
    TLayoutRect LengthPanel;
    TLayoutRect SpeedPanel;
    TLayoutRect ThirdPanel;
    TLayoutRect Grid1;
    TLayoutRect Grid2;
};
// `shareRoom` (the conductivity page, whose two wide columns leave the second
// grid only what the gauges do not take): the two grids share the room left
// of the gauges evenly, the length panel over the first, the speed and third
// value panels over the second.
TBottomPanelLayout BottomPanelLayout(const TLayoutColumn& first, const TLayoutColumn& second,
                                     const TLayoutColumn& third, int width, int height,
                                     bool shareRoom = false);

// A value-axis range preset for a chart.
struct TAxisRange {
    double Minimum = 0.0;
    double Maximum = 0.0;
    friend bool operator==(const TAxisRange&, const TAxisRange&) = default;
};

// Caption texts (English; the window translates them) and axis presets. An
// empty optional leaves the chart's range as it is.
struct TChartCaptions {
    std::array<std::string, 5> Cone; // TConeColumn order
    std::array<std::string, 3> Mag;  // X, Y, Z
    std::string MagTabCaption = "Magnetometer";
    std::array<std::optional<TAxisRange>, 5> ConeAxes; // TConeColumn order
    std::array<std::optional<TAxisRange>, 3> MagAxes;  // X, Y, Z
};

// What the window shows when recording starts. `conductivityModule`: the
// conductivity module is used for this test.
TChartCaptions TestStartCaptions(const TCpt& sounding, bool conductivityModule);
// What the window shows for a sounding read from a file.
TChartCaptions OpenedFileCaptions(const TCpt& sounding);

} // namespace terravox
