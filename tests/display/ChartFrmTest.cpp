/*
 * Tests the sounding chart window as real Qt widgets under GoogleTest. Each fixture test builds
 * the window from the fixture's process context and settings, shows it at a chosen size and pumps
 * events. It then drives the window through its view interfaces (cone preparation, live values,
 * depth axes, module signals and the sounding-window handle) and checks the column layout,
 * captions, panels, chart series and menu state. Tests change Settings before calling Show,
 * because the window reads them when it is built, and some read Settings back afterwards to see
 * what the window wrote. The closing and caption tests host the window in a QMdiArea, which then
 * owns it.
 */
#include "display/ChartFrm.h"

#include "acquisition/CptInfoPage.h"
#include "acquisition/SMPObject.h"

#include "../acquisition/LiveValuesTestSupport.h"
#include "../model/CptTestSupport.h"
#include "display/AnalogMeter.h"
#include "display/CompassChart.h"
#include "display/DepthChart.h"
#include "display/GaugeGeometry.h"
#include "display/ZeroPageWidget.h"
#include "files/TVXLogFile_Import.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

namespace terravox {
namespace {

using testing::AddRaw;

// Run after every show, resize or page change so that queued layout and paint events are handled
// before geometry is asserted. processEvents alone does not run deferred deletions outside an
// event loop. The explicit DeferredDelete send is what lets a closed window actually be destroyed,
// so that a QPointer to it turns null.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ChartFrmTest : public ::testing::Test {
protected:
    // Starts the interval at 5 so the "5 m" menu item begins checked and the depth view reports
    // 5.0 until the menu changes it.
    ChartFrmTest() { Settings.DepthInterval = 5; }

    // Reassigning Window destroys the window from any earlier call, so loops and repeated calls in
    // one test each get a fresh window built from the current Settings. Resizing before show makes
    // the first layout use that size. The default 1200x800 gives a cone page wider than 1000 px,
    // which the layout test asserts.
    TChartFrm& Show(int width = 1200, int height = 800) {
        Window = std::make_unique<TChartFrm>(Context, Settings);
        Window->resize(width, height);
        Window->show();
        Settle();
        return *Window;
    }

    TProcessContext Context;
    // Passed to every window the fixture builds. Tests set fields here before Show, and check
    // fields such as DepthInterval after acting on the window.
    TAppSettings Settings;
    // Owned by the fixture. Tests that put the window into a QMdiArea allocate it with new instead
    // and leave ownership to the area.
    std::unique_ptr<TChartFrm> Window;
};

// The order matches the entries of TConeColumns: the layout test compares expected[i] from
// ConeColumnLayout with the column of ConeCharts[i].
constexpr std::array<TDepthChartId, 5> ConeCharts{TDepthChartId::qcChart, TDepthChartId::fsChart,
                                                  TDepthChartId::UChart, TDepthChartId::RfChart,
                                                  TDepthChartId::IResChart};

// Table-driven. Each case builds a new window, sets the cone type, adds qc and fs plus optional
// pore-pressure and inclination channels, and lets PrepareForCone choose the layout. Expected
// pixels come from ConeColumnLayout fed with the measured page width, so the test checks that the
// window applies that formula rather than fixed numbers. A mechanical cone with a u2 signal still
// expects lcMechanical. A compression cone without inclination keeps lcPorePressure, but hides the
// compass sensor and the I-res caption.
TEST_F(ChartFrmTest, ConeColumnsAreLaidOutForTheSoundingAtTestStart) {
    struct TCase {
        const char* Name;
        TConeType ConeType;
        bool PorePressure;
        bool Inclination;
        TConeLayoutCase Expected;
    };
    const TCase cases[] = {
        {"mechanical with a pore pressure signal", TConeType::ctMechanical, true, false,
         TConeLayoutCase::lcMechanical},
        {"pore pressure", TConeType::ctCompression, true, true, TConeLayoutCase::lcPorePressure},
        {"no pore pressure", TConeType::ctCompression, false, true,
         TConeLayoutCase::lcNoPorePressure},
        {"no inclination sensor", TConeType::ctCompression, true, false,
         TConeLayoutCase::lcPorePressure},
    };
    for (const TCase& c : cases) {
        TChartFrm& window = Show();
        TCpt& cpt = window.ASounding();
        cpt.ConeInformation().ConeType = c.ConeType;
        AddRaw(cpt, TSignalIdent::qc, TSignalSource::ch1);
        AddRaw(cpt, TSignalIdent::fs, TSignalSource::ch2);
        if (c.PorePressure)
            AddRaw(cpt, TSignalIdent::u2, TSignalSource::ch3);
        if (c.Inclination) {
            AddRaw(cpt, TSignalIdent::i_x, TSignalSource::ch5);
            AddRaw(cpt, TSignalIdent::i_y, TSignalSource::ch6);
            AddRaw(cpt, TSignalIdent::i_res, TSignalSource::ch7);
        }
        window.PrepareForCone(cpt);
        Settle();

        ASSERT_EQ(window.ActivePage(), TChartPage::cpCone) << c.Name;
        // Page 0 is the cone page; its width is read after Settle so it reflects the final layout.
        const int W = window.PageControl().widget(0)->width();
        ASSERT_GT(W, 1000) << c.Name;
        const TConeColumns expected = ConeColumnLayout(c.Expected, W, c.Inclination);
        EXPECT_EQ(window.XYCompassChart().HasSensor(), c.Inclination) << c.Name;
        EXPECT_EQ(window.CaptionText(TDepthChartId::IResChart), c.Inclination ? "Inclination" : "")
            << c.Name;
        for (std::size_t i = 0; i < ConeCharts.size(); ++i) {
            EXPECT_EQ(window.ColumnVisible(ConeCharts[i]), expected[i].Visible) << c.Name << i;
            // Hidden columns have no meaningful geometry, so only their visibility is compared.
            if (!expected[i].Visible)
                continue;
            const QRect column = window.ColumnGeometry(ConeCharts[i]);
            EXPECT_EQ(column.left(), expected[i].Left) << c.Name << i;
            EXPECT_EQ(column.width(), expected[i].Width) << c.Name << i;
            // A lower bound only: the height is not part of ConeColumnLayout and depends on the
            // window height.
            EXPECT_GT(column.height(), 300) << c.Name << i;
        }
        EXPECT_EQ(window.CaptionText(TDepthChartId::qcChart), "Tip resistance") << c.Name;
        EXPECT_EQ(window.CaptionText(TDepthChartId::UChart), c.PorePressure ? "Pore pressure" : "")
            << c.Name;
    }
}

// An automated cone has no friction ratio: that column tells where the
// stroke machine stands.
TEST_F(ChartFrmTest, AutomatedConeStrokeShowsInTheFrictionRatioColumn) {
    TChartFrm& window = Show();
    TCpt& cpt = window.ASounding();
    cpt.ConeInformation().ConeType = TConeType::ctDiscDoubleAuto;
    AddRaw(cpt, TSignalIdent::qc_a, TSignalSource::ch1);
    // Both automated signals sit on channel 1; the test only needs them present for PrepareForCone
    // to treat the sounding as an automated disc cone.
    AddRaw(cpt, TSignalIdent::Qt_a, TSignalSource::ch1);
    window.PrepareForCone(cpt);
    Settle();
    // Called through the IAutoDiscView interface the window implements. The first argument becomes
    // the Rf column caption and the second the Rf value panel text, and both widgets must be
    // visible.
    IAutoDiscView& view = window;
    view.ShowAutoDiscState("da_qc_measurement", "qc 3 cm");
    ASSERT_TRUE(window.ColumnVisible(TDepthChartId::RfChart));
    EXPECT_EQ(window.CaptionText(TDepthChartId::RfChart), "da_qc_measurement");
    EXPECT_TRUE(window.CaptionPanel(TDepthChartId::RfChart).isVisible());
    EXPECT_EQ(window.PanelText(TLiveValuePanel::RfValuePanel), "qc 3 cm");
    EXPECT_TRUE(window.Panel(TLiveValuePanel::RfValuePanel).isVisible());
}

TEST_F(ChartFrmTest, ConductivityModuleNarrowsTheMagnetometerPage) {
    // UseSMP turns on the conductivity module. The cone and module file paths are only settings
    // values, and no file is read from them here.
    Settings.UseSMP = true;
    Settings.ConeFileNamePath = "/instruments/demo_cone.cal";
    Settings.ModuleFileNamePath = "/instruments/module_smp.cal";
    // A smaller 1024x768 window, so the magnetometer page has less room for its columns and grid.
    TChartFrm& window = Show(1024, 768);
    AddRaw(window.ASounding(), TSignalIdent::qc, TSignalSource::ch1);
    window.PrepareForCone(window.ASounding());
    window.ShowPage(TChartPage::cpMagnetometer);
    Settle();
    // Index 6 of the page control is the magnetometer page; the expected width again comes from
    // the layout function fed with that page's width.
    const int W = window.PageControl().widget(6)->width();
    EXPECT_EQ(window.ColumnGeometry(TDepthChartId::MagXChart).width(),
              MagColumnLayout(TMagLayoutCase::mlConductivity, W)[0].Width);
    EXPECT_FALSE(window.ColumnVisible(TDepthChartId::MagZChart));
    // The second grid is shown whole, not cut off beside the gauges.
    const auto* grid = window.findChild<QTableWidget*>(QStringLiteral("CPTInfo2PageMagStringGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(window.MagTabCaption(), "Conductivity");
    // With the module, the magnetometer tab is shown and tabs 3 and 4 are hidden.
    EXPECT_TRUE(window.PageControl().isTabVisible(6));
    EXPECT_FALSE(window.PageControl().isTabVisible(3));
    EXPECT_FALSE(window.PageControl().isTabVisible(4)) << "no dissipation test here";
    // The procedure still shows the pages whose tabs are hidden.
    window.ShowPage(TChartPage::cpZeroValues);
    EXPECT_EQ(window.ActivePage(), TChartPage::cpZeroValues);
    EXPECT_TRUE(window.ZeroPage().isVisible());
}

// The module's link lamp belongs to tests with the conductivity module only.
TEST_F(ChartFrmTest, ModuleLampOnlyForConductivityModuleTests) {
    // Runs once without and once with the module. Both lamps exist in either case and stay hidden
    // until PrepareForCone, which shows them only when UseSMP is on.
    for (bool module : {false, true}) {
        Settings.UseSMP = module;
        TChartFrm& window = Show();
        const auto lamps = window.findChildren<QLabel*>(QStringLiteral("ModuleIndicator"));
        // Two indicator labels are expected, and every one of them must follow the same rule.
        ASSERT_EQ(lamps.size(), 2);
        for (const QLabel* lamp : lamps)
            EXPECT_TRUE(lamp->isHidden()) << "before the test";
        AddRaw(window.ASounding(), TSignalIdent::qc, TSignalSource::ch1);
        window.PrepareForCone(window.ASounding());
        for (const QLabel* lamp : lamps)
            EXPECT_EQ(lamp->isHidden(), !module) << "module " << module;
    }
}

// CreateSMPSignals fills the module's signal list. ShowModuleSignals must bind conducUp to the
// first series of MagX and Er_up to the first series of MagY, must leave every other module signal
// without a series, and must set the full scales to 0.5 and 80.
TEST_F(ChartFrmTest, TheModuleDrawsOnTheModulePageWithItsLampAndPanels) {
    Settings.UseSMP = true;
    TChartFrm& window = Show();
    AddRaw(window.ASounding(), TSignalIdent::qc, TSignalSource::ch1);
    window.PrepareForCone(window.ASounding());
    TSMPObject module(Context);
    CreateSMPSignals(module);
    window.ShowModuleSignals(module.SignalList);
    TDepthChart& magX = window.Chart(TDepthChartId::MagXChart);
    TDepthChart& magY = window.Chart(TDepthChartId::MagYChart);
    for (const auto& signal : module.SignalList) {
        const ISignalSeries* series = signal->Pointseries();
        switch (signal->SignalIdent) {
        case TSignalIdent::conducUp:
            EXPECT_EQ(series, &magX.Series(0));
            break;
        case TSignalIdent::Er_up:
            EXPECT_EQ(series, &magY.Series(0));
            break;
        default:
            EXPECT_EQ(series, nullptr) << int(signal->SignalIdent);
        }
    }
    EXPECT_EQ(magX.ValueMax(), 0.5);
    EXPECT_EQ(magY.ValueMax(), 80.0);

    // Per the expected texts, Ctotx 12345 is shown as 1.235 S/m, Wtotx 456 as 45.60 and Ttot 11.25
    // is rounded to 11.3. The '.' passed to SMPPanelTexts is the decimal separator used in those
    // strings.
    TSMPMeasValues values;
    values.Ctotx = 12345.0;
    values.Wtotx = 456.0;
    values.Ttot = 11.25;
    window.ShowSMPPanels(SMPPanelTexts(values, '.'));
    EXPECT_EQ(window.PanelText(TLiveValuePanel::MagxValuePanel), "EC: 1.235 [S/m]");
    EXPECT_EQ(window.PanelText(TLiveValuePanel::MAGYValuePanel), "er: 45.60 [-]");
    EXPECT_EQ(window.PanelText(TLiveValuePanel::TemperaturePanel), "T = 11.3 \u00b0C");
    EXPECT_EQ(window.CaptionText(TDepthChartId::MagXChart), "Geleidbaarheid");

    // Each lamp state must put its colour into the style sheet of every indicator label, not just
    // the first one found.
    for (const auto& [lamp, colour] :
         {std::pair{TModuleLamp::mlLime, "#00ff00"}, std::pair{TModuleLamp::mlBlue, "#0000ff"},
          std::pair{TModuleLamp::mlRed, "#ff0000"}}) {
        window.SetModuleIndicator(lamp);
        for (const QLabel* indicator :
             window.findChildren<QLabel*>(QStringLiteral("ModuleIndicator")))
            EXPECT_TRUE(indicator->styleSheet().contains(QLatin1String(colour))) << colour;
    }
}

// No UseSMP here: the module page must come up because the opened sounding carries conducave and
// Er_ave. The two settings values become the full scales of MagX and MagY, 2.0 and 60.0.
TEST_F(ChartFrmTest, AnOpenedSoundingWithTheModuleAveragesShowsThemOnTheModulePage) {
    Settings.FS_conducave_var = 2.0;
    Settings.FS_Er_ave_var = 60.0;
    TChartFrm& window = Show();
    AddRaw(window.ASounding(), TSignalIdent::qc, TSignalSource::ch1);
    for (const TSignalIdent ident : {TSignalIdent::conducave, TSignalIdent::Er_ave}) {
        // Added as calculated signals with three values each, so each module chart should hold
        // exactly three points after the file is shown.
        TSignal& signal = AddRaw(window.ASounding(), ident, TSignalSource::ss_Calulated);
        for (int i = 0; i < 3; ++i)
            signal.ValueList().push_back(
                TSignalValue{0.0, 0.01f * static_cast<float>(i), 0.0, 0.0, 0.5 + i});
    }
    // Signals are connected to the charts before ShowOpenedFile, which then sets captions and axes
    // for an opened file.
    window.ConnectSignalsToChart(true, false);
    window.ShowOpenedFile(QStringLiteral("/tmp/P1_2.GEF"));
    Settle();
    EXPECT_EQ(window.MagTabCaption(), "Conductivity");
    EXPECT_TRUE(window.PageControl().isTabVisible(6));
    EXPECT_EQ(window.CaptionText(TDepthChartId::MagXChart), "cond. [S/m]");
    EXPECT_EQ(window.CaptionText(TDepthChartId::MagYChart), "Perm");
    EXPECT_EQ(window.Chart(TDepthChartId::MagXChart).PointCount(0), 3);
    EXPECT_EQ(window.Chart(TDepthChartId::MagYChart).PointCount(0), 3);
    EXPECT_EQ(window.Chart(TDepthChartId::MagXChart).ValueMax(), 2.0);
    EXPECT_EQ(window.Chart(TDepthChartId::MagYChart).ValueMax(), 60.0);
}

// The font switches between 1280 and 1281 px of window width: 14 up to 1280 and 18 above. Going
// back to 1280 must restore 14, so the choice is recomputed on every resize.
TEST_F(ChartFrmTest, LengthAndSpeedFontFollowTheWindowWidth) {
    TChartFrm& window = Show(1280, 700);
    EXPECT_EQ(window.LengthSpeedFontSize(), 14);
    window.resize(1281, 700);
    Settle();
    EXPECT_EQ(window.LengthSpeedFontSize(), 18);
    window.resize(1280, 700);
    Settle();
    EXPECT_EQ(window.LengthSpeedFontSize(), 14);
}

// SetDepthAxes must move cone, inclination and magnetometer charts alike. Choosing "10 m" from the
// popup menu must emit intervalChanged(10), store 10 in Settings, move the check mark, and reset
// the depth window to 0–10.
TEST_F(ChartFrmTest, DepthViewMovesEveryDepthChartAndIntervalsComeFromTheMenu) {
    TChartFrm& window = Show();
    IDigitiserDepthView& view = window;
    EXPECT_EQ(view.DepthInterval(), 5.0);
    view.SetDepthAxes(3.0, 8.0);
    for (TDepthChartId id :
         {TDepthChartId::qcChart, TDepthChartId::IResChart, TDepthChartId::MagZChart}) {
        EXPECT_EQ(window.Chart(id).DepthMin(), 3.0);
        EXPECT_EQ(window.Chart(id).DepthMax(), 8.0);
    }

    int emitted = 0;
    // The lambda keeps the last emitted interval so the test can read it after trigger().
    QObject::connect(&window, &TChartFrm::intervalChanged,
                     [&emitted](int metres) { emitted = metres; });
    QAction* tenMetres = nullptr;
    QAction* fiveMetres = nullptr;
    // Actions are found by their text, because the test needs both the item to click and the one
    // that must lose its check.
    for (QAction* action : window.PopupMenu().actions()) {
        if (action->text() == "10 m")
            tenMetres = action;
        if (action->text() == "5 m")
            fiveMetres = action;
    }
    ASSERT_NE(tenMetres, nullptr);
    ASSERT_NE(fiveMetres, nullptr);
    EXPECT_TRUE(fiveMetres->isChecked());
    tenMetres->trigger();
    EXPECT_EQ(emitted, 10);
    EXPECT_EQ(view.DepthInterval(), 10.0);
    EXPECT_EQ(Settings.DepthInterval, 10);
    EXPECT_TRUE(tenMetres->isChecked());
    EXPECT_FALSE(fiveMetres->isChecked());
    EXPECT_EQ(window.Chart(TDepthChartId::fsChart).DepthMin(), 0.0);
    EXPECT_EQ(window.Chart(TDepthChartId::fsChart).DepthMax(), 10.0);

    // The scroll buttons move the cone charts a metre.
    QTest::mouseClick(window.findChild<QAbstractButton*>("ScrollDownButton"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(window.Chart(TDepthChartId::RfChart).DepthMin(), 1.0);
    EXPECT_EQ(window.Chart(TDepthChartId::RfChart).DepthMax(), 11.0);
}

TEST_F(ChartFrmTest, PopupMenuOffersItsItemsInOrder) {
    TChartFrm& window = Show();
    // Only visible actions are listed; SetActiveCPT(true) determines which ones are visible.
    window.SetActiveCPT(true);
    QStringList visible;
    for (QAction* action : window.PopupMenu().actions())
        if (action->isVisible())
            visible << action->text();
    // Order as the menu holds it, not sorted: "5 m" comes after the chart items, and the
    // magnetometer full scales come last.
    const QStringList expected{"1 m",
                               "10 m",
                               "15 m",
                               "20 m",
                               "25 m",
                               "50 m",
                               "Print chart",
                               "CPT Chart",
                               "Magnetic chart",
                               "5 m",
                               "Mag.  FS 0.1 uT",
                               "Mag.  FS 0.5 uT",
                               "Mag.  FS 1 uT",
                               "Mag.  FS 2 uT",
                               "Mag.  FS 5 uT",
                               "Mag.  FS 10 uT",
                               "Mag.  FS 20 uT",
                               "Mag.  FS 40 uT",
                               "Mag.  FS 100 uT",
                               "Mag.  FS 250 uT"};
    EXPECT_EQ(visible, expected);
}

TEST_F(ChartFrmTest, LiveValuesReachTheirPanelsAndCompasses) {
    TChartFrm& window = Show();
    ILiveValuesView& view = window;
    struct TCase {
        TLiveValuePanel Panel;
        const char* ObjectName;
    };
    // Each panel's label carries the enum name as its object name, so the test can reach the
    // QLabel both by name and through PanelText.
    const TCase cases[] = {
        {TLiveValuePanel::QcValuePanel, "QcValuePanel"},
        {TLiveValuePanel::IresValuePanel, "IresValuePanel"},
        {TLiveValuePanel::TemperaturePanel, "TemperaturePanel"},
        {TLiveValuePanel::QcValueInMagPanel, "QcValueInMagPanel"},
        {TLiveValuePanel::MagxValuePanel, "MagxValuePanel"},
        {TLiveValuePanel::MAGZValuePanel, "MAGZValuePanel"},
    };
    for (const TCase& c : cases) {
        // SetPanelText replaces the text and AppendPanelText adds to it, giving "1.25 MPa".
        view.SetPanelText(c.Panel, "1.25");
        view.AppendPanelText(c.Panel, " MPa");
        const auto* label = window.findChild<QLabel*>(c.ObjectName);
        ASSERT_NE(label, nullptr) << c.ObjectName;
        EXPECT_EQ(label->text(), "1.25 MPa") << c.ObjectName;
        EXPECT_EQ(window.PanelText(c.Panel), "1.25 MPa") << c.ObjectName;
    }
    // The panel colour is checked on the palette's Window role, and the hint becomes the panel's
    // tooltip.
    view.SetPanelColor(TLiveValuePanel::FsValuePanel, colors::Red);
    EXPECT_EQ(window.Panel(TLiveValuePanel::FsValuePanel).palette().color(QPalette::Window),
              QColor(Qt::red));
    view.SetPanelHint(TLiveValuePanel::FsValuePanel, "Alarm: Qst is over its limit of 50 kN.");
    EXPECT_EQ(window.Panel(TLiveValuePanel::FsValuePanel).toolTip(),
              "Alarm: Qst is over its limit of 50 kN.");

    // The third argument picks the compass. With false only the cone page compass moves and the
    // magnetometer page compass stays at 0; with true the magnetometer page compass takes the
    // position.
    view.SetCompassPosition(3.0, -4.0, false);
    EXPECT_EQ(window.XYCompassChart().Xpos(), 3.0);
    EXPECT_EQ(window.XYCompassChart().YPos(), -4.0);
    EXPECT_EQ(window.XYCompassMagPageChart().Xpos(), 0.0);
    view.SetCompassPosition(1.0, 2.0, true);
    EXPECT_EQ(window.XYCompassMagPageChart().YPos(), 2.0);

    IDigitiserDepthView& depth = window;
    depth.ShowPenetrationLength("12.34 m");
    // The dial value is recorded first, so the test checks that it does not change without
    // assuming what it starts at.
    const double magDialBefore = window.VelocityMagPageAnalogMeter().Value();
    // With false only the cone page speed dial and text change, and the magnetometer page speed
    // label stays empty. The length text goes to both pages.
    depth.ShowSpeed("3.0 cm/s", 3.0, false);
    EXPECT_EQ(window.LengthText(), "12.34 m");
    EXPECT_EQ(window.findChild<QLabel*>("LengthMagPagePanel")->text(), "12.34 m");
    EXPECT_EQ(window.SpeedText(), "3.0 cm/s");
    EXPECT_EQ(window.VelocityAnalogMeter().Value(), 3.0);
    EXPECT_EQ(window.VelocityMagPageAnalogMeter().Value(), magDialBefore);
    EXPECT_EQ(window.findChild<QLabel*>("SpeedMagPagePanel")->text(), "");
    depth.ShowSpeed("1.5 cm/s", 1.5, true);
    EXPECT_EQ(window.VelocityMagPageAnalogMeter().Value(), 1.5);

    // The logger data panel is shown with text and hidden again with false.
    depth.ShowLoggerDataPanel(true, "1 2 3");
    EXPECT_FALSE(window.findChild<QWidget*>("LoggerDataPanel")->isHidden());
    depth.ShowLoggerDataPanel(false, "");
    EXPECT_TRUE(window.findChild<QWidget*>("LoggerDataPanel")->isHidden());
}

// From a logger line to the dot: an X inclination moves it along the
// compass axis labelled X, a Y inclination along the one labelled Y.
TEST(CompassFromLoggerLine, EachInclinationMovesTheDotTowardsItsLabel) {
    // The support world provides the context, settings, sounding and live-value feed. Here it has
    // inclination signals on channels 1 and 2.
    testing::TLiveValuesWorld w;
    w.AddSignal(TSignalIdent::i_x, TSignalSource::ch1, 1000.0f);
    w.AddSignal(TSignalIdent::i_y, TSignalSource::ch2, 1000.0f);
    TChartFrm window(w.Context, w.Settings);
    window.resize(1200, 800);
    window.show();
    Settle();
    // Binds the live-value feed to this window, so each Line below reaches its compass.
    w.Live.SetActiveWindow(&w.Sounding, &window);
    const TCompassChart& compass = window.XYCompassChart();
    const int W = compass.width();
    ASSERT_GT(W, 60);
    // The centre assumes a square compass of side W, the same size the labels are computed for.
    const QPoint centre(W / 2, W / 2);
    const auto labels = gauge::CompassLabels(W);
    ASSERT_EQ(labels[0].Text, "X");
    ASSERT_EQ(labels[1].Text, "Y");

    // 6 degrees (6000 counts read as millivolts) on the X sensor only.
    w.Line("6000|0|0|0|0|0|0|0|1234|0|56|7|");
    QPoint dot = compass.DotCentre();
    // The dot must leave the centre by more than an eighth of the width towards the X label, and
    // must not move vertically.
    EXPECT_GT(dot.x(), centre.x() + W / 8);
    EXPECT_EQ(dot.y(), centre.y());
    EXPECT_EQ(labels[0].Position.Y, centre.y()) << "X labels the horizontal axis";
    EXPECT_GT(labels[0].Position.X, centre.x());

    // Now the value sits in the second field. The dot must move up (smaller screen y) towards the
    // Y label, and must not move sideways.
    w.Line("0|6000|0|0|0|0|0|0|1234|0|56|7|");
    dot = compass.DotCentre();
    EXPECT_EQ(dot.x(), centre.x());
    EXPECT_LT(dot.y(), centre.y() - W / 8);
    EXPECT_LT(labels[1].Position.Y, centre.y()) << "Y labels the upper half of the vertical axis";
}

// CanClose must be able to veto the MDI frame's close. While it returns false the window survives
// and OnClosed is not called. Once it allows the close, OnClosed runs once and the window is
// deleted after Settle.
TEST_F(ChartFrmTest, RunningTestWindowRefusesToCloseUntilAllowed) {
    QMdiArea area;
    auto* window = new TChartFrm(Context, Settings);
    QMdiSubWindow* frame = area.addSubWindow(window);
    area.resize(1000, 700);
    area.show();
    Settle();
    QPointer<TChartFrm> alive(window);

    bool allowed = false;
    int closed = 0;
    // Both callbacks capture locals by reference, so flipping allowed changes the next answer.
    window->CanClose = [&allowed] { return allowed; };
    window->OnClosed = [&closed] { ++closed; };
    window->SetActiveCPT(true);
    // The procedure's handle refers to the window without owning it.
    MakeSoundingWindowHandle(*window).reset();
    // close() returns false when the close event is ignored, so the veto is visible here.
    EXPECT_FALSE(frame->close());
    Settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(closed, 0);

    allowed = true;
    EXPECT_TRUE(frame->close());
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(alive.isNull());
}

// Close on the handle must bypass the CanClose veto. It removes the subwindow and destroys the
// window, after which the handle throws std::logic_error instead of reaching the dead window.
TEST_F(ChartFrmTest, HandleClosesTheWindowForGood) {
    QMdiArea area;
    auto* window = new TChartFrm(Context, Settings);
    area.addSubWindow(window);
    area.show();
    Settle();
    QPointer<TChartFrm> alive(window);
    window->SetActiveCPT(true);
    window->CanClose = [] { return false; };
    auto handle = MakeSoundingWindowHandle(*window);
    handle->SetCaption("CPT01.TVO");
    // SetCaption on the handle must reach the MDI subwindow's title.
    EXPECT_EQ(area.subWindowList().front()->windowTitle(), "CPT01.TVO");
    handle->Close();
    Settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_THROW(handle->ASounding(), std::logic_error);
}

// A caption set on the zero page view must become both the window title and the MDI frame title.
TEST_F(ChartFrmTest, ZeroPageCaptionBecomesTheWindowCaption) {
    QMdiArea area;
    auto* window = new TChartFrm(Context, Settings);
    area.addSubWindow(window);
    area.show();
    Settle();
    auto handle = MakeSoundingWindowHandle(*window);
    handle->ZeroPageView().SetCaption("Zero values C10.CON Zero values");
    Settle();
    EXPECT_EQ(window->windowTitle(), "Zero values C10.CON Zero values");
    EXPECT_EQ(area.subWindowList().front()->windowTitle(), "Zero values C10.CON Zero values");
}

// Before the zero page the window is titled by its information page, and is
// again when the operator goes back to that page.
TEST_F(ChartFrmTest, InformationPageCaptionIsTheWindowCaptionWhileItIsShown) {
    QMdiArea area;
    auto* window = new TChartFrm(Context, Settings);
    area.addSubWindow(window);
    area.show();
    Settle();
    auto handle = MakeSoundingWindowHandle(*window);
    const QString file = QStringLiteral("/data/P1/CPT data/P1_7.GEF");
    handle->ShowPage(TChartPage::cpCptInfo);
    handle->InfoPageView().SetCaption(file.toStdString());
    Settle();
    EXPECT_EQ(window->windowTitle(), file);
    EXPECT_EQ(area.subWindowList().front()->windowTitle(), file);

    // Going to the zero page and setting its caption must not stick: returning to the information
    // page restores the file path as the title.
    handle->ShowPage(TChartPage::cpZeroValues);
    handle->ZeroPageView().SetCaption("Zero values C10.CON Zero values");
    handle->ShowPage(TChartPage::cpCptInfo);
    Settle();
    EXPECT_EQ(area.subWindowList().front()->windowTitle(), file);
}

// Each click emits saveCurrentClicked once. While the button is disabled, clicks reach no handler,
// so the count stays at 1 until it is enabled again.
TEST_F(ChartFrmTest, SaveCurrentEmitsAndFollowsTheCore) {
    TChartFrm& window = Show();
    int clicks = 0;
    QObject::connect(&window, &TChartFrm::saveCurrentClicked, [&clicks] { ++clicks; });
    QPushButton& button = window.SaveCurrentButton();
    EXPECT_EQ(button.objectName(), "SaveCurrentButton");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    window.SetSaveCurrentEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    window.SetSaveCurrentEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ChartFrmTest, DepthSimulationBoxAndWidenedCaption) {
    // The first window is built with the default settings, where the box is hidden. Show then
    // replaces it with one built after DepthSimulationFunction is set.
    EXPECT_TRUE(Show().findChild<QCheckBox*>("DepthSimulationCheckBox")->isHidden());
    Settings.DepthSimulationFunction = true;
    TChartFrm& window = Show();
    auto* box = window.findChild<QCheckBox*>("DepthSimulationCheckBox");
    EXPECT_FALSE(box->isHidden());
    box->setChecked(true);
    EXPECT_TRUE(static_cast<IDigitiserDepthView&>(window).DepthSimulationChecked());

    // Clicking the qc caption panel must widen it to 250 px.
    QTest::mouseClick(&window.CaptionPanel(TDepthChartId::qcChart), Qt::LeftButton);
    Settle();
    EXPECT_EQ(window.CaptionPanel(TDepthChartId::qcChart).width(), 250);
}

// The scroll and menu buttons in the corners of the qc and MagX charts must
// leave the depth numbers readable, the top and bottom ones included.
TEST_F(ChartFrmTest, CornerButtonsLeaveTheDepthLabelsFree) {
    TChartFrm& window = Show();
    // A 0–25 m window makes "25" the widest depth label. The magnetometer page is shown once so
    // that its charts get laid out before the check.
    window.SetDepthAxes(0.0, 25.0);
    window.ShowPage(TChartPage::cpMagnetometer);
    Settle();
    window.ShowPage(TChartPage::cpCone);
    Settle();
    for (TDepthChartId id : {TDepthChartId::qcChart, TDepthChartId::MagXChart}) {
        TDepthChart& chart = window.Chart(id);
        const QFontMetrics metrics(chart.DepthAxis()->labelsFont());
        // The labels start this far left of the plot area; every corner button's right edge must
        // stay left of that.
        const double labelsLeft =
            chart.chart()->plotArea().left() - metrics.horizontalAdvance("25");
        const auto buttons = chart.findChildren<QToolButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QToolButton* button : buttons)
            EXPECT_LT(button->geometry().right(), labelsLeft)
                << button->objectName().toStdString() << " on chart " << static_cast<int>(id);
    }
}

// "Connected instrument:" and "Date of last calibration:" are read whole.
TEST_F(ChartFrmTest, GridLabelsAreShownWhole) {
    TChartFrm& window = Show();
    for (const char* name : {"CPTInfo1StringGrid", "CPTInfo2StringGrid",
                             "CPTInfo1PageMagStringGrid", "CPTInfo2PageMagStringGrid"}) {
        const auto* grid = window.findChild<QTableWidget*>(QString::fromLatin1(name));
        ASSERT_NE(grid, nullptr) << name;
        const QFontMetrics metrics(grid->font());
        // Column 0 must be at least as wide as each row's label text in the grid's font, so no
        // label is cut.
        for (int row = 0; row < grid->rowCount(); ++row)
            EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance(grid->item(row, 0)->text()))
                << name << " row " << row;
    }
}

TEST_F(ChartFrmTest, OpenedSoundingFileShowsCaptionsDepthWindowAndCurves) {
    TChartFrm& window = Show();
    // TERRAVOX_FIXTURES is the fixture folder given at build time; the read fills the window's own
    // sounding.
    const std::string file = std::string(TERRAVOX_FIXTURES) + "/files/golden.TVO";
    TTvoReadResult result;
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(window.ASounding(), file, Settings, &result));
    // The pore-pressure flag from the read decides whether the U chart gets its curve.
    window.ConnectSignalsToChart(result.PorePressure, true);
    window.ShowOpenedFile(QString::fromStdString(file));
    Settle();

    EXPECT_EQ(window.CaptionText(TDepthChartId::qcChart), "Tip resistance MPa");
    EXPECT_EQ(window.CaptionText(TDepthChartId::fsChart), "Local sleeve friction MPa");
    EXPECT_EQ(window.CaptionText(TDepthChartId::UChart), "Pore pressure  MPa");
    EXPECT_EQ(window.Chart(TDepthChartId::qcChart).ValueMax(), 40.0);
    // An opened file shows its name in the qc panel and its full path as the title. It sets the
    // interval to 25 and the depth window to 0–25, and it stops the magnetic chart timer and hides
    // the speed dial.
    EXPECT_EQ(window.PanelText(TLiveValuePanel::QcValuePanel), "golden.TVO");
    EXPECT_EQ(window.windowTitle(), QString::fromStdString(file));
    EXPECT_EQ(Settings.DepthInterval, 25);
    for (TDepthChartId id : {TDepthChartId::qcChart, TDepthChartId::MagXChart}) {
        EXPECT_EQ(window.Chart(id).DepthMin(), 0.0);
        EXPECT_EQ(window.Chart(id).DepthMax(), 25.0);
    }
    EXPECT_FALSE(window.MagChartTimer().isActive());
    EXPECT_FALSE(window.VelocityAnalogMeter().isVisible());

    const TSignal* qc = window.ASounding().getSignal(TSignalIdent::qc);
    ASSERT_NE(qc, nullptr);
    ASSERT_FALSE(qc->ValueList().empty());
    // The qc and u2 charts must hold as many points as their signals have values.
    EXPECT_EQ(window.Chart(TDepthChartId::qcChart).PointCount(0),
              static_cast<int>(qc->ValueList().size()));
    EXPECT_EQ(window.Chart(TDepthChartId::UChart).PointCount(0),
              static_cast<int>(window.ASounding().getSignal(TSignalIdent::u2)->ValueList().size()));
    EXPECT_EQ(window.GridText(1, 1, 0), "Harbour quay");
}

// The written file must start with the PDF header and be more than 1000 bytes. Saving into a
// folder that does not exist must return false. QTemporaryDir removes the folder when the test
// ends.
TEST_F(ChartFrmTest, SaveChartPdfWritesAPage) {
    TChartFrm& window = Show(900, 600);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("chart.pdf");
    ASSERT_TRUE(window.SaveChartPdf(pdf));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    EXPECT_GT(written.size(), 1000);
    EXPECT_FALSE(window.SaveChartPdf(folder.filePath("missing/chart.pdf")));
}

} // namespace
} // namespace terravox
