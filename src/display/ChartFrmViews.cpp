// What the acquisition writes on the sounding window, and what a test start
// or a file from disk shows.

#include "display/ChartFrm.h"
#include "display/QtText.h"

#include "base/DateTime.h"
#include "base/Translate.h"
#include "display/AnalogMeter.h"
#include "display/ChartBinding.h"
#include "display/ChartFrmPages.h"
#include "display/ChartGroup.h"
#include "display/CompassChart.h"
#include "display/DepthChart.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/SignalSetBuilder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace terravox {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The enumerator's underlying value doubles as an index into the value labels, so Panel depends on
// the enumerators lining up with FCone->Values and, for the three Mag panels, on their spacing.
constexpr std::size_t PanelIndex(TLiveValuePanel panel) {
    return static_cast<std::size_t>(panel);
}

// Writes column 1 of the given row. A row with no item there, for example one beyond the grid's
// row count, is skipped silently and the cell stays blank.
void SetCell(QTableWidget* grid, int row, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, 1))
        item->setText(text);
}

// "1+", "1", "2", ... as the application classes are written.
std::string ApplicationClassText(TApplicationclass value) {
    // Value 0 is written "1+" and any other value as its number, so value 2 gives "2".
    const int index = static_cast<int>(value);
    return index == 0 ? std::string("1+") : std::to_string(index);
}

// Keeps only the last path component: "a/b/c.x" gives "c.x".
std::string FileNameOnly(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

} // namespace

// Temperature and qc-in-mag go to each page's Third label. The three Mag panels index FMag->Values
// by their offset from MagxValuePanel, so the panel one past it reads Values[1]. Every other panel
// indexes FCone->Values directly, so its value must be below that vector's size.
QLabel& TChartFrm::Panel(TLiveValuePanel panel) const {
    const std::size_t i = PanelIndex(panel);
    switch (panel) {
    case TLiveValuePanel::TemperaturePanel:
        return *FCone->Third;
    case TLiveValuePanel::QcValueInMagPanel:
        return *FMag->Third;
    case TLiveValuePanel::MagxValuePanel:
    case TLiveValuePanel::MAGYValuePanel:
    case TLiveValuePanel::MAGZValuePanel:
        return *FMag->Values[i - PanelIndex(TLiveValuePanel::MagxValuePanel)];
    default:
        return *FCone->Values[i];
    }
}

QString TChartFrm::PanelText(TLiveValuePanel panel) const {
    return Panel(panel).text();
}

void TChartFrm::SetPanelText(TLiveValuePanel panel, const std::string& text) {
    Panel(panel).setText(Q(text));
}

// Reads the label's current text and adds the new text at the end, so repeated calls keep growing
// the label until SetPanelText replaces it.
void TChartFrm::AppendPanelText(TLiveValuePanel panel, const std::string& text) {
    QLabel& label = Panel(panel);
    label.setText(label.text() + Q(text));
}

// The palette is copied from the label, so only the Window colour changes and the label keeps its
// other colours.
void TChartFrm::SetPanelColor(TLiveValuePanel panel, TColor color) {
    QLabel& label = Panel(panel);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    label.setPalette(palette);
}

void TChartFrm::SetPanelHint(TLiveValuePanel panel, const std::string& text) {
    Panel(panel).setToolTip(Q(text));
}

// Borrows the Rf column's caption and value labels on the cone page for the disc state and stroke.
// The Rf caption stays overwritten until ApplyCaptions writes it again.
void TChartFrm::ShowAutoDiscState(const std::string& state, const std::string& stroke) {
    constexpr auto rf = static_cast<std::size_t>(TConeColumn::ccRf);
    FCone->Captions[rf]->setText(Q(state));
    FCone->Values[rf]->setText(Q(stroke));
}

// The cone page's compass always moves. The magnetometer page's compass moves only when secondPage
// is set.
void TChartFrm::SetCompassPosition(double x, double y, bool secondPage) {
    FCone->Compass->SetPosition(x, y);
    if (secondPage)
        FMag->Compass->SetPosition(x, y);
}

// The text is set even when the panel is hidden, so it is current once shown. The explicit size is
// passed because a string_view need not end in a null.
void TChartFrm::ShowLoggerDataPanel(bool visible, std::string_view line) {
    FMag->LoggerLine->setText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    FMag->LoggerDataPanel->setVisible(visible);
}

void TChartFrm::ShowDepthSimulationLabel(bool visible) {
    FMag->DepthSimulationLabel->setVisible(visible);
}

void TChartFrm::ShowPenetrationLength(const std::string& text) {
    FCone->Length->setText(Q(text));
    FMag->Length->setText(Q(text));
}

// As with the compass, the magnetometer page's label and dial follow only when secondPage is set.
void TChartFrm::ShowSpeed(const std::string& text, double speed, bool secondPage) {
    FCone->Speed->setText(Q(text));
    FCone->Dial->SetValue(speed);
    if (secondPage) {
        FMag->Speed->setText(Q(text));
        FMag->Dial->SetValue(speed);
    }
}

void TChartFrm::SetDepthAxes(double minimum, double maximum) {
    FConeCharts->SetDepthAxes(minimum, maximum);
    FMagCharts->SetDepthAxes(minimum, maximum);
}

void TChartFrm::SetSaveCurrentEnabled(bool enabled) {
    FCone->SaveCurrent->setEnabled(enabled);
}

bool TChartFrm::DepthSimulationChecked() const {
    return FCone->DepthSimulation->isChecked();
}

// FormResize runs after binding so the pages are laid out again once the signals are bound.
void TChartFrm::ConnectSignalsToChart(bool U_used, bool TvoImport) {
    BindSignalsToCharts(*FSounding, FCharts, FMagCharts, U_used, TvoImport,
                        FSettings.BackgroundColor, FSettings.GridColor);
    FormResize();
}

// Row 2 of Grid2 holds the clock; FillInfoGrids fills rows 0, 1 and 3 and leaves this row free.
void TChartFrm::ShowClock(const QString& text) {
    SetCell(FCone->Grid2, 2, text);
    SetCell(FMag->Grid2, 2, text);
}

// Cone caption i matches FCone->Captions[i] and FCharts[i]. Mag caption i maps to FCharts[5 + i],
// so FCharts holds the five cone charts first. ConeAxes and MagAxes need at least as many entries
// as Cone and Mag. An empty axis entry leaves that chart's range as it is.
void TChartFrm::ApplyCaptions(const TChartCaptions& captions) {
    for (std::size_t i = 0; i < captions.Cone.size(); ++i) {
        FCone->Captions[i]->setText(Q(captions.Cone[i]));
        if (const auto& range = captions.ConeAxes[i])
            FCharts[i]->SetValueRange(range->Minimum, range->Maximum);
    }
    for (std::size_t i = 0; i < captions.Mag.size(); ++i) {
        FMag->Captions[i]->setText(Q(captions.Mag[i]));
        if (const auto& range = captions.MagAxes[i])
            FCharts[5 + i]->SetValueRange(range->Minimum, range->Maximum);
    }
    FPageControl->setTabText(static_cast<int>(TChartPage::cpMagnetometer),
                             Q(captions.MagTabCaption));
}

// The instrument cell names the cone file, plus " / " and the module file when a module path is
// set, for example "c.x / m.y".
void TChartFrm::FillInfoGrids(const TCpt& sounding) {
    std::string instrument = FileNameOnly(FSettings.ConeFileNamePath);
    if (!FSettings.ModuleFileNamePath.empty())
        instrument += " / " + FileNameOnly(FSettings.ModuleFileNamePath);
    const std::string standard = sounding.Standard + "  " + terravox::tr("Application class") +
                                 " " + ApplicationClassText(sounding.Application_class);
    const std::string start =
        FormatDateDMY(sounding.StartDate) + " " + FormatTimeHMS(sounding.StartTime);
    // Both pointers are cast to the base type so the braced list has a single element type.
    for (TChartPageWidgets* page : {static_cast<TChartPageWidgets*>(FCone.get()),
                                    static_cast<TChartPageWidgets*>(FMag.get())}) {
        SetCell(page->Grid1, 0, Q(sounding.ProjectName));
        SetCell(page->Grid1, 1, Q(sounding.Location));
        SetCell(page->Grid1, 2, Q(sounding.SoundingNr));
        SetCell(page->Grid1, 3, Q(standard));
        SetCell(page->Grid2, 0, Q(instrument));
        SetCell(page->Grid2, 1, Q(sounding.ConeInformation().CalDate));
        SetCell(page->Grid2, 3, Q(start));
    }
}

// Binds the signals, decides whether the second tab shows, and updates U_pressent, the mechanical
// and inclination flags and FMagLayout. Only after those steps does FormResize run again, followed
// by the captions and grids.
void TChartFrm::PrepareForCone(const TCpt& sounding) {
    ConnectSignalsToChart(false, false);
    const TSignalList& list = sounding.SignalList();
    // The second tab shows for magnetometer, EC or gamma signals, an EC_TVX_EC signal, or when
    // UseSMP is set.
    ViewTabs(Is_it_a_Magnetometer(list) || FSettings.UseSMP || Is_it_a_TVX_EC_meter(list) ||
             Is_it_a_Gamma_meter(list) || sounding.getSignal(TSignalIdent::EC_TVX_EC) != nullptr);
    U_pressent = UPressent_and_used(list, FSettings);
    FMechanical = sounding.ConeInformation().ConeType == TConeType::ctMechanical;
    FInclination = sounding.getSignal(TSignalIdent::i_res) != nullptr;
    // An i_x signal marks an inclination sensor for both compasses. This is a separate test from
    // FInclination, which looks for i_res.
    const bool inclinationSensor = sounding.getSignal(TSignalIdent::i_x) != nullptr;
    FCone->Compass->SetHasSensor(inclinationSensor);
    FMag->Compass->SetHasSensor(inclinationSensor);
    FMagLayout =
        GetMagLayoutCase(FSettings.UseSMP, sounding.getSignal(TSignalIdent::EC_TVX_EC) != nullptr);
    FormResize();
    ApplyCaptions(TestStartCaptions(sounding, FSettings.UseSMP));
    FillInfoGrids(sounding);
    FCone->ModuleIndicator->setVisible(FSettings.UseSMP);
    FMag->ModuleIndicator->setVisible(FSettings.UseSMP);
}

// Every chart is cleared and held while the stored samples are added, then released in one pass.
// Signals without a point series are skipped. Each sample is added with its value as x and its
// length as y.
void TChartFrm::DrawStoredSamples() {
    for (TDepthChart* chart : FCharts) {
        chart->ClearSeries();
        chart->HoldDrawing(true);
    }
    for (const auto& signal : FSounding->SignalList()) {
        ISignalSeries* series = signal->Pointseries();
        if (series == nullptr)
            continue;
        for (const TSignalValue& sample : signal->ValueList())
            series->AddXY(sample.Value, sample.Length);
    }
    for (TDepthChart* chart : FCharts)
        chart->HoldDrawing(false);
}

// Stops the magnetometer chart timer and hides both bottom panels. The first value label on each
// page then shows the bare file name in place of a live value.
void TChartFrm::ShowOpenedFile(const QString& fileName) {
    const TCpt& sounding = *FSounding;
    const TSignalList& list = sounding.SignalList();
    FMagChartTimer->stop();
    FCone->Bottom->hide();
    FMag->Bottom->hide();
    const QString shortName = QFileInfo(fileName).fileName();
    FCone->Values[0]->setText(shortName);
    FMag->Values[0]->setText(shortName);

    // Magnetometer, gamma and EC_TVX_EC signals each count as another module.
    const bool otherModule = Is_it_a_Magnetometer(list) || Is_it_a_Gamma_meter(list) ||
                             sounding.getSignal(TSignalIdent::EC_TVX_EC) != nullptr;
    // The conductivity module's averages take the module page only when no
    // other module's signals hold its charts.
    const bool conductivityModule =
        !otherModule && (sounding.getSignal(TSignalIdent::conducave) != nullptr ||
                         sounding.getSignal(TSignalIdent::Er_ave) != nullptr);
    ViewTabs(otherModule || conductivityModule);
    FillInfoGrids(sounding);
    for (TChartPageWidgets* page : {static_cast<TChartPageWidgets*>(FCone.get()),
                                    static_cast<TChartPageWidgets*>(FMag.get())}) {
        // The speed dial and compass are hidden for a file from disk.
        page->Dial->hide();
        page->Compass->hide();
    }

    // The depth axes start at 0 to 25 after Set25mInterval.
    Set25mInterval();
    SetDepthAxes(0.0, 25.0);
    ApplyCaptions(OpenedFileCaptions(sounding));
    // The module tab is renamed Conductivity only when the conductivity averages hold it and
    // ViewSMPinChart agrees.
    if (conductivityModule && ViewSMPinChart(*FSounding))
        FPageControl->setTabText(static_cast<int>(TChartPage::cpMagnetometer),
                                 Q(terravox::tr("Conductivity")));

    // The readers store the samples before the window can draw them.
    DrawStoredSamples();
    // These are the same flags PrepareForCone sets, but here the layout case follows
    // conductivityModule rather than UseSMP.
    U_pressent = UPressent_and_used(list, FSettings);
    FMechanical = sounding.ConeInformation().ConeType == TConeType::ctMechanical;
    FInclination = sounding.getSignal(TSignalIdent::i_res) != nullptr;
    FMagLayout = GetMagLayoutCase(conductivityModule,
                                  sounding.getSignal(TSignalIdent::EC_TVX_EC) != nullptr);
    FormResize();
    setWindowTitle(fileName);
}

} // namespace terravox
