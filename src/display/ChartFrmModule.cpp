// The conductivity module on the sounding window: its lamp, the panels and
// charts of the module page, and the module's averages of a sounding from
// disk.

#include "display/ChartFrm.h"

#include "display/ChartFrmPages.h"
#include "display/DepthChart.h"
#include "display/QtText.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"

#include <QLabel>
#include <QPen>
#include <QtCharts/QLineSeries>

namespace terravox {

namespace {

// The value ranges of the module page's charts while a module is used.
constexpr TValueRange ConductivityRange{0.0, 0.5};
// Used for the permittivity (Er_up) chart while a module is used.
constexpr TValueRange PermittivityRange{0.0, 80.0};

// The button-face case takes the widget's palette button colour, the same colour BuildChartPage
// gives the lamp when it is created.
QString LampColorName(TModuleLamp lamp, const QWidget& widget) {
    switch (lamp) {
    case TModuleLamp::mlLime:
        return ToQColor(colors::Lime).name();
    case TModuleLamp::mlBlue:
        return ToQColor(colors::Blue).name();
    case TModuleLamp::mlRed:
        return ToQColor(colors::Red).name();
    case TModuleLamp::mlButtonFace:
        break;
    }
    return widget.palette().color(QPalette::Button).name();
}

// Gives the signal the chart's first series to draw on, recolours that line to the signal's colour
// and fixes the value range.
void DrawOn(TSignal& signal, TDepthChart& chart, TValueRange range) {
    signal.SetPointseries(&chart.Series(0));
    QPen pen = chart.LineSeries(0)->pen();
    pen.setColor(ToQColor(signal.Color));
    chart.LineSeries(0)->setPen(pen);
    chart.SetValueRange(range.Min, range.Max);
}

std::size_t ChartIndex(TDepthChartId id) {
    return static_cast<std::size_t>(id);
}

} // namespace

// Both pages' lamps get the same style; an 8-pixel radius on the 16-pixel lamp makes it round.
void TChartFrm::SetModuleIndicator(TModuleLamp lamp) {
    FModuleLamp = lamp;
    for (QLabel* indicator : {FCone->ModuleIndicator, FMag->ModuleIndicator})
        indicator->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 8px;")
                .arg(LampColorName(lamp, *indicator)));
}

void TChartFrm::ShowSMPPanels(const TSMPPanels& panels) {
    FMag->Captions[0]->setText(QString::fromStdString(panels.ConductivityTitle));
    FMag->Captions[1]->setText(QString::fromStdString(panels.PermittivityTitle));
    SetPanelText(TLiveValuePanel::MagxValuePanel, panels.Conductivity);
    SetPanelText(TLiveValuePanel::MAGYValuePanel, panels.Permittivity);
    SetPanelText(TLiveValuePanel::TemperaturePanel, panels.Temperature);
}

// Only conducUp and Er_up are drawn, on the X and Y charts; all other signals are skipped. If two
// signals share an identity, the later one ends up on the chart.
void TChartFrm::ShowModuleSignals(TSignalList& moduleSignals) {
    TDepthChart& magX = *FCharts[ChartIndex(TDepthChartId::MagXChart)];
    TDepthChart& magY = *FCharts[ChartIndex(TDepthChartId::MagYChart)];
    for (const auto& signal : moduleSignals) {
        if (signal->SignalIdent == TSignalIdent::conducUp)
            DrawOn(*signal, magX, ConductivityRange);
        else if (signal->SignalIdent == TSignalIdent::Er_up)
            DrawOn(*signal, magY, PermittivityRange);
    }
}

// Returns false, leaving the charts and captions untouched, when the sounding has neither average.
// Either average alone is enough to return true.
bool TChartFrm::ViewSMPinChart(TCpt& sounding) {
    TSignal* conductivity = sounding.getSignal(TSignalIdent::conducave);
    TSignal* permittivity = sounding.getSignal(TSignalIdent::Er_ave);
    if (conductivity == nullptr && permittivity == nullptr)
        return false;
    // The charts' scales come from the settings' chart scales of these two
    // quantities: the operator sets them, a file cannot.
    if (conductivity != nullptr) {
        DrawOn(*conductivity, *FCharts[ChartIndex(TDepthChartId::MagXChart)],
               {FSettings.MS_conducave_var, FSettings.FS_conducave_var});
        FMag->Captions[0]->setText(QStringLiteral("cond. [S/m]"));
    }
    if (permittivity != nullptr) {
        DrawOn(*permittivity, *FCharts[ChartIndex(TDepthChartId::MagYChart)],
               {FSettings.MS_Er_ave_var, FSettings.FS_Er_ave_var});
        FMag->Captions[1]->setText(QStringLiteral("Perm"));
    }
    return true;
}

} // namespace terravox
