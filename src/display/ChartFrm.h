#pragma once

// The sounding window: one per sounding on screen, for the running test and
// for soundings opened from disk. Depth charts, live values, the test
// information and zero pages, the dissipation chart and the magnetometer or
// conductivity charts, each on a page of its own.

#include "acquisition/AutoDiscCones.h"
#include "acquisition/ConductivityModule.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DissipationTests.h"
#include "acquisition/LiveValues.h"
#include "acquisition/SoundingProcedureViews.h"
#include "display/ChartFrmLayout.h"
#include "display/ChartScaling.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace terravox {

class TCalibrationProgressForm;
class TAnalogMeter;
class TCompassChart;
class TConeChartGroup;
class TCpt;
class TCptInfoPageWidget;
class TDepthChart;
class TDissipationChart;
class TMagChartGroup;
class TProcessContext;
class TZeroPageWidget;
struct TAppSettings;

// IDigitiserDepthView asks for the depth interval through DepthInterval(),
// while the window keeps it in its field of that name; this base answers the
// interface for the window.
class TChartFrmDepthView : public IDigitiserDepthView {
public:
    double DepthInterval() const final { return CurrentDepthInterval(); }

protected:
    virtual double CurrentDepthInterval() const = 0;
};

class TChartFrm : public QWidget,
                  public TChartFrmDepthView,
                  public ILiveValuesView,
                  public IDissipationView,
                  public ISMPView,
                  public IAutoDiscView {
    Q_OBJECT
public:
    // settings (`DepthInterval`, `BackgroundColor`, `GridColor`,
    // `DepthSimulationFunction`, `Use_U_if_pressent`, ...) and context must
    // outlive the window.
    TChartFrm(TProcessContext& context, TAppSettings& settings, QWidget* parent = nullptr);
    ~TChartFrm() override;

    TCpt& ASounding();
    const TCpt& ASounding() const;
    bool ActiveCPT() const { return FActiveCPT; }
    // The running test's window cannot be closed from its popup menu.
    void SetActiveCPT(bool Value);
    // Height of the depth window in metres.
    int DepthInterval = 1;
    bool U_pressent = false;

    QTabWidget& PageControl();
    void ShowPage(TChartPage page);
    TChartPage ActivePage() const;
    TCptInfoPageWidget& InfoPage();
    TZeroPageWidget& ZeroPage();
    TDepthChart& Chart(TDepthChartId id);
    TDissipationChart& PPChart();
    TConeChartGroup& ConeCharts();
    TMagChartGroup& MagCharts();
    TAnalogMeter& VelocityAnalogMeter();
    TAnalogMeter& VelocityMagPageAnalogMeter();
    TCompassChart& XYCompassChart();
    TCompassChart& XYCompassMagPageChart();

    void ConnectSignalsToChart(bool U_used, bool TvoImport);
    // "Cone" and "Magnetometer" tabs as Enable says; "CPT Info" and "Zero
    // Values" hidden.
    void ViewTabs(bool Enable);
    void FormResize();
    // What a test start shows: bound charts, tabs, layout, captions and
    // presets, information grids.
    void PrepareForCone(const TCpt& sounding);
    // What a sounding read from a file into ASounding() shows; fileName is the
    // full path. The main window arranges the windows itself.
    void ShowOpenedFile(const QString& fileName);
    void ShowClock(const QString& text);
    void Set1mInterval();
    void Set5mInterval();
    void Set10mInterval();
    void Set15mInterval();
    void Set20mInterval();
    void Set25mInterval();
    void Set50mInterval();
    void ScrollVertical(double Value);

    // Texts as shown, for tests and the main window.
    QString PanelText(TLiveValuePanel panel) const;
    QString LengthText() const;
    QString SpeedText() const;
    QString CaptionText(TDepthChartId id) const;
    QString GridText(int grid, int col, int row) const; // grid 1 or 2 of the cone page
    bool ColumnVisible(TDepthChartId id) const;
    QRect ColumnGeometry(TDepthChartId id) const;
    QMenu& PopupMenu();
    // Print dialog, then the whole window scaled to the page.
    void PrintChart();
    // The same page as a PDF; false when it could not be written.
    bool SaveChartPdf(const QString& fileName);

    // While ActiveCPT and CanClose answers false, closing is refused silently.
    std::function<bool()> CanClose;
    // After an accepted close of a window with ActiveCPT.
    std::function<void()> OnClosed;

    // IDigitiserDepthView
    void ShowLoggerDataPanel(bool visible, std::string_view line) override;
    void ShowDepthSimulationLabel(bool visible) override;
    void ShowPenetrationLength(const std::string& text) override;
    void ShowSpeed(const std::string& text, double speed, bool secondPage) override;
    void SetDepthAxes(double minimum, double maximum) override;
    void SetSaveCurrentEnabled(bool enabled) override;
    bool DepthSimulationChecked() const override;

    // ILiveValuesView
    void SetPanelText(TLiveValuePanel panel, const std::string& text) override;
    void AppendPanelText(TLiveValuePanel panel, const std::string& text) override;
    void SetPanelColor(TLiveValuePanel panel, TColor color) override;
    void SetPanelHint(TLiveValuePanel panel, const std::string& text) override;
    void SetCompassPosition(double x, double y, bool secondPage) override;

    // IDissipationView
    void ClearPPDChart() override;
    void AddPP_qcPoint(double Sec, double UValue, double qc, double u0Depth) override;
    void SetDissipationPanel(TDissipationPanel panel, const std::string& text) override;
    void ShowDissipationTab(bool visible) override;

    // ISMPView: the lamp on both pages, the module page's panels, and
    // conducUp and Er_up on its two charts.
    void SetModuleIndicator(TModuleLamp lamp) override;
    void ShowSMPPanels(const TSMPPanels& panels) override;
    void ShowModuleSignals(TSignalList& moduleSignals) override;
    TModuleLamp ModuleLamp() const { return FModuleLamp; }

    // IAutoDiscView: the automated cones have no friction ratio, so the
    // friction-ratio column's caption shows the machine's state and its value
    // panel the stroke.
    void ShowAutoDiscState(const std::string& state, const std::string& stroke) override;

    // Additions for the main window and the tests.
    QLabel& Panel(TLiveValuePanel panel) const;
    QPushButton& SaveCurrentButton() const;
    QLabel& CaptionPanel(TDepthChartId id) const;
    // The "Magnetometer" tab's caption as shown.
    QString MagTabCaption() const;
    // Point size of the length and speed panels.
    int LengthSpeedFontSize() const;
    // The two status bars under the dissipation chart: bar 0 names the test
    // (cone, number, project, sounding file, depth, time), bar 1 holds the
    // values (Ubegin, U2, qc, the chart's U0, Umax and Umin, U [%]).
    static constexpr std::array<int, 2> DissipationPanelCounts = {6, 7};
    void SetDissipationPanelText(int bar, int panel, const QString& text);
    QString DissipationPanelText(int bar, int panel) const;
    // Centres the magnetometer charts every 200 ms; stopped for a file from disk.
    QTimer& MagChartTimer();
    // "Close all" in the popup menu (the main window closes its windows).
    std::function<void()> OnCloseAll;

signals:
    void saveCurrentClicked();        // "Save current"
    void loggerContinueClicked();     // "ST"
    void loggerStopClicked();         // "SP"
    void intervalChanged(int metres); // a popup interval was chosen (window and setting updated)

protected:
    double CurrentDepthInterval() const override { return DepthInterval; }
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TConePageWidgets;
    struct TMagPageWidgets;

    void FormCreate();
    void FormShow();
    void BuildConePage();
    void BuildMagPage();
    void BuildDissipationPage();
    void BuildPopupMenu();
    void LayoutConePage();
    void LayoutMagPage();
    void PlaceQcChartButtons();
    void DrawStoredSamples();
    void ApplyCaptions(const TChartCaptions& captions);
    void FillInfoGrids(const TCpt& sounding);
    // A sounding from disk with the module's averages draws them on the
    // module page; false when it holds none.
    bool ViewSMPinChart(TCpt& sounding);
    void ShowPopupMenuAtCursor();
    void SetInterval(int metres);
    // The whole window scaled to fit the device's page; false when nothing
    // could be drawn on it.
    bool RenderToPage(QPagedPaintDevice& device);

    TProcessContext& FContext;
    TAppSettings& FSettings;
    std::unique_ptr<TCpt> FSounding;
    friend class TSoundingWindowHandle;
    bool FActiveCPT = false;
    bool FShown = false;
    // Close() of the procedure's handle: no close rule applies.
    bool FForceClose = false;
    // The sounding is a mechanical cone: two columns on the "Cone" page.
    bool FMechanical = false;
    // The cone measures inclination (i_res); without, its column is left out.
    bool FInclination = true;
    TMagLayoutCase FMagLayout = TMagLayoutCase::mlMagnetometer;
    TModuleLamp FModuleLamp = TModuleLamp::mlButtonFace;

    QTabWidget* FPageControl = nullptr;
    std::unique_ptr<TConePageWidgets> FCone;
    std::unique_ptr<TMagPageWidgets> FMag;
    TCptInfoPageWidget* FInfoPage = nullptr;
    TZeroPageWidget* FZeroPage = nullptr;
    TDissipationChart* FPPChart = nullptr;
    std::array<std::array<QLabel*, 7>, 2> FPPPanels{};
    std::array<TDepthChart*, 8> FCharts{};
    TConeChartGroup* FConeCharts = nullptr;
    TMagChartGroup* FMagCharts = nullptr;
    QTimer* FMagChartTimer = nullptr;
    QMenu* FPopupMenu = nullptr;
    std::array<QAction*, 7> FIntervalActions{}; // 1, 5, 10, 15, 20, 25, 50 m
    QAction* FCloseAction = nullptr;
    QAction* FCloseAllAction = nullptr;
};

// The running test's window as the procedure owns it: refers to `window` and
// never owns it; Close() closes the window (and its child-window frame) for good.
// The progress window, when given, is hidden and reset at the end of the
// zero reading.
std::unique_ptr<ISoundingWindow>
MakeSoundingWindowHandle(TChartFrm& window, TCalibrationProgressForm* progress = nullptr);

} // namespace terravox
