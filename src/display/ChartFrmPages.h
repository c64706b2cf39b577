#pragma once

// The widgets of the sounding window's two chart pages, which share one
// build: chart columns over a bottom panel with values, grids and gauges.

#include "display/ChartFrm.h"

#include <vector>

class QCheckBox;
class QLineEdit;

namespace terravox {

struct TChartPageWidgets {
    QWidget* Page = nullptr;
    QWidget* ChartArea = nullptr;
    QWidget* Bottom = nullptr;
    std::vector<QWidget*> Columns;
    std::vector<QLabel*> Captions;
    std::vector<QLabel*> Values;
    QLabel* Length = nullptr;
    QLabel* Speed = nullptr;
    QLabel* Third = nullptr;
    QTableWidget* Grid1 = nullptr;
    QTableWidget* Grid2 = nullptr;
    QLabel* ModuleIndicator = nullptr;
    TCompassChart* Compass = nullptr;
    TAnalogMeter* Dial = nullptr;
    // The menu button on the page's first chart.
    QToolButton* MenuButton = nullptr;
};

// Object names of one page's elements.
struct TChartPageNames {
    std::vector<const char*> Captions;
    std::vector<const char*> Values;
    const char* Length;
    const char* Speed;
    const char* Third;
    const char* Grid1;
    const char* Grid2;
    const char* Compass;
    const char* Dial;
};

struct TChartFrm::TConePageWidgets : TChartPageWidgets {
    QPushButton* SaveCurrent = nullptr;
    QToolButton* ScrollUp = nullptr;
    QToolButton* ScrollDown = nullptr;
    QCheckBox* DepthSimulation = nullptr;
};

struct TChartFrm::TMagPageWidgets : TChartPageWidgets {
    QWidget* LoggerDataPanel = nullptr;
    QLineEdit* LoggerLine = nullptr;
    QPushButton* ContinueButton = nullptr;
    QPushButton* StopButton = nullptr;
    QLabel* DepthSimulationLabel = nullptr;
};

// Fills `widgets` (columns, charts placed in them, bottom panel) on `page`,
// whose layout the caller has set up to receive the chart area and the
// bottom panel.
void BuildChartPage(QWidget& page, const std::vector<TDepthChart*>& charts,
                    const TChartPageNames& names, TChartPageWidgets& widgets);
// Places the columns and bottom-panel controls for the page's width.
// `shareRoom` as for BottomPanelLayout.
void PlaceChartPage(TChartPageWidgets& widgets, const std::vector<TLayoutColumn>& columns,
                    int fontPoints, bool shareRoom = false);

} // namespace terravox
