// A whole sounding through the program's windows: the real main window on
// the offscreen platform, the simulated logger in process on the manual
// clock, buttons clicked as an operator would and boxes answered from a
// script.

#include "app/SimulatedRigPanel.h"
#include "display/ChartFrm.h"
#include "display/DepthChart.h"

#include "MainFormWorld.h"

#include "acquisition/SoundingProcedure.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/SignalClass.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace terravox {
namespace {

using testing::TMainFormWorld;
namespace fs = std::filesystem;

const std::string kStopQuestion =
    "You are about to stop the CPT testing procedure. Are you sure you want to stop? Yes/No";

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

TEST(MainFormSounding, AWholeSimulatedSoundingThroughTheWindows) {
    TMainFormWorld world("sounding");
    TMainAppForm& form = world.Make();

    ClickCommand(form, TMainCommand::mcStartCPT);
    ASSERT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    TChartFrm* window = form.ActiveChartForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ActivePage(), TChartPage::cpCptInfo);

    // The project comes from the last test; the operator types the test number.
    auto& testNumber = Child<QLineEdit>(*window, "CptTestNo");
    testNumber.clear();
    QTest::keyClicks(&testNumber, QStringLiteral("7"));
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

    world.Prompts.Expect(TPromptKind::pkConfirmation, kStopQuestion, TPromptButton::pbYes);
    ClickCommand(form, TMainCommand::mcStopCPT);
    world.Advance(1000);
    EXPECT_EQ(window->ActivePage(), TChartPage::cpZeroValues);
    // The program has no writers for these yet and says so once.
    world.Prompts.Expect(TPromptKind::pkInformation,
                         "The today log, work log and daily report are not available in this "
                         "version.\nCopy to removable media is not available in this version.");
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

} // namespace
} // namespace terravox
