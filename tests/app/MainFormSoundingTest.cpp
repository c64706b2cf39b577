// A whole sounding through the program's windows: the real main window on
// the offscreen platform, the simulated logger in process on the manual
// clock, buttons clicked as an operator would and boxes answered from a
// script.

#include "app/SettingsHambForm.h"
#include "app/SimulatedRigPanel.h"
#include "display/CalibrationProgress.h"
#include "display/ChartFrm.h"
#include "display/DepthChart.h"

#include "MainFormWorld.h"

#include "acquisition/SoundingProcedure.h"
#include "display/DissipationChart.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/SignalClass.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace terravox {
namespace {

using testing::TMainFormWorld;
namespace fs = std::filesystem;

const std::string kStopQuestion =
    "You are about to stop the CPT testing procedure. Are you sure you want to stop? Yes/No";
const std::string MediumQuestion =
    "Insert USB Stick or connect an external hard disk.\nPress <OK> when ready.";

// Clicks the tool-bar button of a command, as the operator does.
void ClickCommand(TMainAppForm& form, TMainCommand command) {
    QAction& action = form.Command(command);
    ASSERT_TRUE(action.isEnabled());
    auto* bar = form.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(&action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

template <class T> T& Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
        throw std::logic_error(std::string("no widget ") + name);
    return *child;
}

bool RunUntil(TMainFormWorld& world, TSoundingStates state, int limitMs = 20000) {
    for (int t = 0; t < limitMs && world.Form->Procedure().SoundingStates() != state; t += 100)
        world.Advance(100);
    return world.Form->Procedure().SoundingStates() == state;
}

// "Start CPT", the test number, "Next" and the zero reading: recording.
void StartRecording(TMainFormWorld& world, const char* test, TChartFrm*& window) {
    TMainAppForm& form = *world.Form;
    ClickCommand(form, TMainCommand::mcStartCPT);
    ASSERT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    window = form.ActiveChartForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ActivePage(), TChartPage::cpCptInfo);

    // The project comes from the last test; the operator types the test number.
    auto& testNumber = Child<QLineEdit>(*window, "CptTestNo");
    testNumber.clear();
    QTest::keyClicks(&testNumber, QString::fromLatin1(test));
    EXPECT_EQ(Child<QLineEdit>(*window, "ProjectNumber").text(), QStringLiteral("P1"));
    world.Prompts.Expect(TPromptKind::pkConfirmation,
                         "Does the cone comply as to dimensions and seals?", TPromptButton::pbYes);
    QTest::mouseClick(&Child<QPushButton>(*window, "NextButton"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil(world, TSoundingStates::sdZeroValues));
    EXPECT_EQ(window->ActivePage(), TChartPage::cpZeroValues);
    world.Advance(300);

    // The simulated cone stands 8 mV off the demo cone's pore pressure zero.
    world.Prompts.Expect(TPromptKind::pkWarning,
                         "Zero drift too high for u: 8.00 %\n"
                         "Press <Abort> to stop the test or <Ignore> to proceed.",
                         TPromptButton::pbIgnore);
    world.Prompts.Expect(TPromptKind::pkInformation,
                         "Position the cone to ground level and press Ok.");
    QTest::mouseClick(&Child<QPushButton>(*window, "ZeroReadingButton"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil(world, TSoundingStates::sdStarted));
    EXPECT_EQ(window->ActivePage(), TChartPage::cpCone);
    EXPECT_FALSE(form.Command(TMainCommand::mcStartCPT).isEnabled());
    EXPECT_TRUE(form.Command(TMainCommand::mcStopCPT).isEnabled());
}

// "Stop CPT", and the rods pull the cone out for the zero reading after it.
void StopAndPull(TMainFormWorld& world) {
    world.Prompts.Expect(TPromptKind::pkConfirmation, kStopQuestion, TPromptButton::pbYes);
    ClickCommand(*world.Form, TMainCommand::mcStopCPT);
    world.Advance(1000);
    // The held cone is loaded until the rods pull it out.
    QTest::mouseClick(&Child<QPushButton>(*world.Form, "PullButton"), Qt::LeftButton);
    world.Advance(26000);
}

TEST(MainFormSounding, AWholeSimulatedSoundingThroughTheWindows) {
    TMainFormWorld world("sounding");
    TMainAppForm& form = world.Make();
    // A long step left the progress window up; the zero reading's end takes
    // it away and starts its bar afresh.
    auto* progress = form.findChild<TCalibrationProgressForm*>();
    ASSERT_NE(progress, nullptr);
    progress->Bar().setValue(60);
    progress->show();

    TChartFrm* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartRecording(world, "7", window));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->Bar().value(), 0);

    // Half a metre at 2 cm/s through the rig panel.
    QTest::mouseClick(&Child<QPushButton>(form, "PushButton"), Qt::LeftButton);
    world.Advance(25000);
    QTest::mouseClick(&Child<QPushButton>(form, "HoldButton"), Qt::LeftButton);
    world.Advance(500);

    // Every stored sample is on its chart; the panels show the present line.
    const TSignal* qc = window->ASounding().getSignal(TSignalIdent::qc);
    ASSERT_NE(qc, nullptr);
    const int samples = static_cast<int>(qc->ValueList().size());
    EXPECT_GT(samples, 40);
    EXPECT_EQ(window->Chart(TDepthChartId::qcChart).PointCount(0), samples);
    EXPECT_EQ(window->Chart(TDepthChartId::fsChart).PointCount(0), samples);
    EXPECT_FALSE(window->PanelText(TLiveValuePanel::QcValuePanel).isEmpty());
    EXPECT_TRUE(window->LengthText().contains(QStringLiteral("Penetration length")));
    EXPECT_EQ(window->CaptionText(TDepthChartId::qcChart), QStringLiteral("Tip resistance"));
    EXPECT_EQ(window->Chart(TDepthChartId::qcChart).DepthMin(), 0.0);

    // During the test the window does not close.
    window->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(form.ActiveChartForm(), window);

    ASSERT_NO_FATAL_FAILURE(StopAndPull(world));
    EXPECT_EQ(window->ActivePage(), TChartPage::cpZeroValues);
    // The files go to the media folder after the medium question.
    world.Prompts.Expect(TPromptKind::pkConfirmation, MediumQuestion);
    world.Prompts.Expect(TPromptKind::pkInformation, "Cpt is finished.");
    QTest::mouseClick(&Child<QPushButton>(*window, "ZeroReadingButton"), Qt::LeftButton);
    // While the files are written every command is grey; the status bar says why.
    bool savingShown = false;
    for (int t = 0; t < 20000 && form.Procedure().SoundingStates() != TSoundingStates::sdIdle;
         t += 100) {
        world.Advance(100);
        savingShown |= form.statusBar()->currentMessage() == QStringLiteral("Saving…");
    }
    ASSERT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdIdle);
    EXPECT_TRUE(savingShown);
    world.Advance(500);
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(world.Prompts.Done());
    EXPECT_EQ(world.Comments.Asked, 1);
    EXPECT_TRUE(form.Command(TMainCommand::mcStartCPT).isEnabled());

    // The sounding file holds what the charts showed.
    const fs::path tvo = world.Projects() / "P1" / "CPT data" / "P1_7.TVO";
    ASSERT_TRUE(fs::exists(tvo));
    EXPECT_TRUE(fs::is_regular_file(world.Medium() / "P1_7.TVO"));
    TProcessContext context;
    TCpt read(context);
    ASSERT_TRUE(ReadCPT_TALVO_LOGFile(read, tvo, form.Settings()));
    ASSERT_NE(read.getSignal(TSignalIdent::qc), nullptr);
    EXPECT_EQ(static_cast<int>(read.getSignal(TSignalIdent::qc)->ValueList().size()), samples);

    // Opened again from disk, the same curve.
    TChartFrm* opened = form.OpenCptFile(QString::fromStdString(tvo.string()));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Chart(TDepthChartId::qcChart).PointCount(0), samples);
}

// Another logger port chosen in the settings serves the next sounding
// without a restart, the rig panel driving the new logger.
TEST(MainFormSounding, ALoggerPortChosenInTheSettingsServesTheNextSounding) {
    TMainFormWorld world("port-change");
    TMainAppForm& form = world.Make();
    ASSERT_EQ(world.PortsMade, 1);
    world.Advance(600);
    QTimer::singleShot(0, &form, [&] {
        TSettingsHambForm* dialog = form.SettingsForm();
        ASSERT_NE(dialog, nullptr);
        auto* logger = dialog->findChild<QComboBox*>(QStringLiteral("LoggerPort"));
        ASSERT_NE(logger, nullptr);
        logger->setCurrentIndex(0);
        emit logger->activated(0);
        dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    form.Command(TMainCommand::mcSettings).trigger();
    EXPECT_EQ(form.Settings().Port, 0);
    ASSERT_EQ(world.PortsMade, 2);
    EXPECT_EQ(form.LoggerPortText(), QStringLiteral("Simulated logger"));
    EXPECT_FALSE(world.Port->IsOpen());

    TChartFrm* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartRecording(world, "9", window));
    EXPECT_TRUE(world.Port->IsOpen());
    QTest::mouseClick(&Child<QPushButton>(form, "PushButton"), Qt::LeftButton);
    EXPECT_EQ(world.Port->Logger().Motion(), loggersim::TRigMotion::rmPushing);
    world.Advance(5000);
    const TSignal* qc = window->ASounding().getSignal(TSignalIdent::qc);
    ASSERT_NE(qc, nullptr);
    EXPECT_GT(qc->ValueList().size(), 5U);
}

// A dissipation test on screen: the page during the test, back to the cone
// page after it, and the finished sounding's test opened again.
TEST(MainFormSounding, ADissipationTestThroughTheWindows) {
    TMainFormWorld world("dissipation");
    TMainAppForm& form = world.Make();
    TChartFrm* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartRecording(world, "8", window));
    EXPECT_TRUE(form.Command(TMainCommand::mcStartDiss).isEnabled());
    EXPECT_FALSE(form.Command(TMainCommand::mcStopDiss).isEnabled());
    EXPECT_NE(form.Command(TMainCommand::mcStartDiss).toolTip(),
              QStringLiteral("Not available in this version yet."));

    QTest::mouseClick(&Child<QPushButton>(form, "PushButton"), Qt::LeftButton);
    world.Advance(25000);
    QTest::mouseClick(&Child<QPushButton>(form, "HoldButton"), Qt::LeftButton);
    world.Prompts.Expect(TPromptKind::pkConfirmation,
                         "If you wish to do a dissipation test, please stop penetrating and "
                         "engage the catching clamp (if present). Is this done, then press « Ok » "
                         "to do the dissipation test.",
                         TPromptButton::pbOk);
    ClickCommand(form, TMainCommand::mcStartDiss);
    ASSERT_TRUE(RunUntil(world, TSoundingStates::sdPP, 1000));
    EXPECT_EQ(window->ActivePage(), TChartPage::cpDissipation);
    EXPECT_TRUE(form.Command(TMainCommand::mcStopDiss).isEnabled());
    EXPECT_FALSE(form.Command(TMainCommand::mcStartDiss).isEnabled());
    EXPECT_FALSE(form.Command(TMainCommand::mcStopCPT).isEnabled());
    world.Advance(30000);

    // Four lines a second; those of the first second lie at 0 s, off the
    // logarithmic axis.
    const int points = window->PPChart().PorePressurePointCount();
    EXPECT_GE(points, 4 * 29 - 2);
    EXPECT_LE(points, 4 * 30 + 1);
    EXPECT_EQ(window->PPChart().qcPointCount(), points);
    EXPECT_TRUE(window->DissipationPanelText(1, 0).startsWith(QStringLiteral("Ubegin: ")));
    EXPECT_TRUE(window->DissipationPanelText(1, 1).startsWith(QStringLiteral("U2: ")));
    EXPECT_TRUE(window->DissipationPanelText(1, 3).startsWith(QStringLiteral("U0: ")));
    EXPECT_TRUE(window->DissipationPanelText(1, 6).startsWith(QStringLiteral("U [%]: ")));
    EXPECT_TRUE(window->DissipationPanelText(0, 5).startsWith(QStringLiteral("Time: 00:00:3")));
    EXPECT_EQ(window->DissipationPanelText(0, 1), QStringLiteral("PPD: 1"));
    // The held cone's pore pressure dies away.
    EXPECT_LT(window->PPChart().LeftAxisMin(), window->PPChart().MaxValueU);

    world.Prompts.Expect(TPromptKind::pkConfirmation,
                         "A dissipation test is currently in progress. When the dissipation test "
                         "is ready, then press « Ok », disengage the catching clamp and continue "
                         "the CPT testing procedure.",
                         TPromptButton::pbYes);
    ClickCommand(form, TMainCommand::mcStopDiss);
    EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdStarted);
    EXPECT_EQ(window->ActivePage(), TChartPage::cpCone);
    EXPECT_TRUE(form.Command(TMainCommand::mcStartDiss).isEnabled());
    const auto* test = dynamic_cast<const TPPDTest*>(window->ASounding().PPDList().at(0).get());
    ASSERT_NE(test, nullptr);
    const int stored = static_cast<int>(test->SampleCount());
    EXPECT_GE(stored, 30);
    // "Stop CPT" comes back with the next tick's enabling.
    world.Advance(1000);

    ASSERT_NO_FATAL_FAILURE(StopAndPull(world));
    world.Prompts.Expect(TPromptKind::pkConfirmation, MediumQuestion);
    world.Prompts.Expect(TPromptKind::pkInformation, "Cpt is finished.");
    QTest::mouseClick(&Child<QPushButton>(*window, "ZeroReadingButton"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil(world, TSoundingStates::sdIdle));

    // "Open diss" of the finished sounding shows the stored points (the first
    // at 0 s is off the axis).
    const fs::path tvo = world.Projects() / "P1" / "CPT data" / "P1_8.TVO";
    form.OpenDissFiles({QString::fromStdString(tvo.string())},
                       [](const std::vector<std::string>& lines) -> std::optional<int> {
                           return lines.empty() ? std::nullopt : std::optional<int>(1);
                       });
    const QList<QMdiSubWindow*> children = form.MdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_FALSE(children.isEmpty());
    auto* opened = qobject_cast<TChartFrm*>(children.back()->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->PPChart().PorePressurePointCount(), stored - 1);
}

} // namespace
} // namespace terravox
