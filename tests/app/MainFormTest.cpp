/*
 * Exercises the program's main window built by TMainFormWorld: caption, command enabling and menu,
 * logo loading, opening sounding files into the workspace and arranging them, keyboard handling,
 * and closing with or without a running test. Each main-window test builds its own named world and
 * gets the form from Make(). Scripted prompts are expected before the action that raises them and
 * checked with Done() afterwards. The last tests cover the single-instance lock and the
 * information box without a main window.
 */
#include "app/InformationBox.h"
#include "app/Screenshot.h"
#include "app/SimulatedRigPanel.h"
#include "app/SingleInstance.h"
#include "display/ChartFrm.h"
#include "display/DepthChart.h"

#include "MainFormWorld.h"

#include "acquisition/SoundingProcedure.h"
#include "base/IniFile.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

namespace terravox {
namespace {

using testing::TMainFormWorld;
namespace fs = std::filesystem;

TEST(MainAppForm, OpensWithItsCaptionCommandsAndASimulatedLoggerSaidPlainly) {
    TMainFormWorld world("open");
    TMainAppForm& form = world.Make();
    EXPECT_EQ(
        form.windowTitle(),
        QStringLiteral("Terravox - Data Acquisition Software for Cone Penetration Testing V0.80"));
    EXPECT_EQ(form.LoggerPortText(), QStringLiteral("Simulated logger"));
    ASSERT_NE(form.SimulatedRig(), nullptr);
    // Push on the rig panel must reach the simulated logger behind the port as a pushing motion;
    // Hold follows so the logger is not left pushing.
    form.SimulatedRig()->Push();
    EXPECT_EQ(world.Port->Logger().Motion(), loggersim::TRigMotion::rmPushing);
    form.SimulatedRig()->Hold();

    // Idle: a test can start; what this version has no window for is
    // shown disabled and says why.
    EXPECT_TRUE(form.Command(TMainCommand::mcStartCPT).isEnabled());
    EXPECT_TRUE(form.Command(TMainCommand::mcInstruments).isEnabled());
    EXPECT_TRUE(form.Command(TMainCommand::mcSettings).isEnabled());
    EXPECT_FALSE(form.Command(TMainCommand::mcStopCPT).isEnabled());
    // Dissipation tests wait for a recording sounding.
    for (TMainCommand diss : {TMainCommand::mcStartDiss, TMainCommand::mcStopDiss})
        EXPECT_FALSE(form.Command(diss).isEnabled());
    // Separators are skipped so the comparison covers only the command entries, in menu order.
    QStringList items;
    for (QAction* action : form.ProjectsMenu().actions())
        if (!action->isSeparator())
            items << action->text();
    EXPECT_EQ(items, (QStringList{"Open cpt", "Open diss", "View drilling plan", "Email", "Cascade",
                                  "Tile Vertical", "Tile Horizontal", "Close all", "Close"}));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("main.png"));
    // The screenshot must cover the whole window: the saved image has exactly the form's size.
    ASSERT_TRUE(SaveWidgetScreenshot(form, png));
    EXPECT_EQ(QImage(png).size(), form.size());
}

TEST(MainAppForm, LoadsTheLogoPictureAndIgnoresWhatIsNotOne) {
    TMainFormWorld world("logo");
    TMainAppForm& form = world.Make();
    QTemporaryDir dir;
    // A 12x7 picture is easy to tell apart from any other size. The .bmp holds plain text, so its
    // refusal comes from its content.
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo));
    const QString notAPicture = dir.filePath(QStringLiteral("logo.bmp"));
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // An empty path and a missing file are both refused and leave the logo null.
    EXPECT_FALSE(form.LoadLogo(QString()));
    EXPECT_FALSE(form.LoadLogo(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(form.Logo().isNull());
    ASSERT_TRUE(form.LoadLogo(logo));
    EXPECT_EQ(form.Logo().size(), QSize(12, 7));
    // A broken file later keeps the picture that was loaded.
    EXPECT_FALSE(form.LoadLogo(notAPicture));
    EXPECT_EQ(form.Logo().size(), QSize(12, 7));
}

// Opening a sounding file, a file that calls itself GEF and one of no known
// kind in one go: the first opens, the second ends the command with one box
// and the third is never tried.
TEST(MainAppForm, OpenCptStopsAtTheFirstFileNoReaderTakes) {
    TMainFormWorld world("files");
    TMainAppForm& form = world.Make();
    const fs::path tvo = world.Root / "a.TVO";
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "files" / "golden.TVO", tvo);
    const fs::path gef = world.Root / "b.GEF";
    // b.GEF holds TVO content under a GEF name, which is what makes its reader refuse it.
    fs::copy_file(tvo, gef);
    const fs::path other = world.Root / "c.txt";
    std::ofstream(other) << "nothing\r\n";

    world.Prompts.Expect(TPromptKind::pkError, "Unknown file type.\n" + gef.string());
    form.OpenCptFiles(QStringList{QString::fromStdString(tvo.string()),
                                  QString::fromStdString(gef.string()),
                                  QString::fromStdString(other.string())});
    EXPECT_TRUE(world.Prompts.Done());
    ASSERT_EQ(form.ChartFormList().size(), 1);
    EXPECT_EQ(form.MdiArea().subWindowList().size(), 1);
    // Opening the file leaves DepthInterval at 25, and the chart's depth range ends at that value.
    EXPECT_EQ(form.Settings().DepthInterval, 25);
    EXPECT_EQ(form.ChartFormList().front()->Chart(TDepthChartId::qcChart).DepthMax(), 25.0);

    // A window opened from disk closes whatever the procedure does.
    form.ChartFormList().front()->parentWidget()->close();
    // Closing schedules the window's deletion; delivering the DeferredDelete events carries it out
    // before ChartFormList is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.ChartFormList().isEmpty());
}

// A GEF sounding opens; its dissipation file is refused with its own word
// before the file is reported.
TEST(MainAppForm, OpenCptReadsGefSoundingsAndSaysWhenAGefIsADissipationFile) {
    TMainFormWorld world("gef");
    TMainAppForm& form = world.Make();
    const fs::path gef = world.Root / "CPT000000018687A.gef";
    const fs::path diss = world.Root / "CPT000000018687ADIS1.gef";
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "gef" / gef.filename(), gef);
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "gef" / diss.filename(), diss);
    // The dissipation file raises two boxes in this order: its own refusal, then the general
    // unknown-type message.
    world.Prompts.Expect(TPromptKind::pkError,
                         "This is a dissipation file, not a sounding: open it with Open diss.\n" +
                             diss.string());
    world.Prompts.Expect(TPromptKind::pkError, "Unknown file type.\n" + diss.string());
    form.OpenCptFiles(
        QStringList{QString::fromStdString(gef.string()), QString::fromStdString(diss.string())});
    EXPECT_TRUE(world.Prompts.Done());
    ASSERT_EQ(form.ChartFormList().size(), 1);
    // The whole GEF sounding must be read: 1902 tip resistance values.
    EXPECT_EQ(
        form.ChartFormList().front()->ASounding().getSignal(TSignalIdent::qc)->ValueList().size(),
        1902u);
}

// Each opened sounding comes up maximised and on top; Cascade and Tile keep
// every window at a readable size inside the workspace, however often.
TEST(MainAppForm, OpenedSoundingsComeUpMaximisedAndArrangeReadably) {
    TMainFormWorld world("arrange");
    TMainAppForm& form = world.Make();
    // A fixed 1400x900 window gives the workspace a known size; processEvents applies it before
    // any child window opens.
    form.resize(1400, 900);
    QApplication::processEvents();
    for (const char* name : {"a.TVO", "b.TVO", "c.TVO"}) {
        const fs::path file = world.Root / name;
        fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "files" / "golden.TVO", file);
        form.OpenCptFiles({QString::fromStdString(file.string())});
        QApplication::processEvents();
        // After each open, the newest window must be active, maximised and the last entry of
        // ChartFormList.
        QMdiSubWindow* newest = form.MdiArea().activeSubWindow();
        ASSERT_NE(newest, nullptr) << name;
        EXPECT_EQ(newest->widget(), form.ChartFormList().back()) << name;
        EXPECT_TRUE(newest->isMaximized()) << name;
    }

    // The readable size is 640x480 shrunk to the viewport where it is smaller; a 600x500 viewport,
    // for example, gives 600x480.
    const QRect area(QPoint(0, 0), form.MdiArea().viewport()->size());
    const QSize readable = QSize(640, 480).boundedTo(area.size());
    // Cascade runs twice to show that repeating an arrangement neither shrinks nor shifts windows.
    // After each command every child must be unmaximised, at least the readable size and wholly
    // inside the viewport.
    for (const char* command : {"Cascade", "Cascade", "TileVertical", "TileHorizontal"}) {
        auto* action = form.ProjectsMenu().findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* child : form.MdiArea().subWindowList()) {
            EXPECT_FALSE(child->isMaximized()) << command;
            EXPECT_GE(child->width(), readable.width()) << command;
            EXPECT_GE(child->height(), readable.height()) << command;
            EXPECT_TRUE(area.contains(child->geometry())) << command;
        }
    }
}

// "1" held with an arrow key scales the first magnetometer chart; a "1"
// released while another program had the focus no longer counts as held.
TEST(MainAppForm, HeldChartKeysAreForgottenWhenTheWindowLosesTheFocus) {
    TMainFormWorld world("held-keys");
    TMainAppForm& form = world.Make();
    const fs::path file = world.Root / "a.TVO";
    fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "files" / "golden.TVO", file);
    form.OpenCptFiles({QString::fromStdString(file.string())});
    ASSERT_EQ(form.ChartFormList().size(), 1);
    TDepthChart& chart = form.ChartFormList().front()->Chart(TDepthChartId::MagXChart);
    form.activateWindow();

    // keyPress without a release leaves 1 held, so the Left arrow that follows scales the MagX
    // chart's value range.
    QTest::keyPress(&form, Qt::Key_1);
    const TValueRange before = chart.ValueRange();
    QTest::keyClick(&form, Qt::Key_Left);
    const TValueRange scaled = chart.ValueRange();
    EXPECT_NE(scaled, before) << "1 held with an arrow key scales";

    // A WindowDeactivate event, as when another program takes the focus, must clear the held key,
    // so the next Left arrow leaves the range unchanged.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    QTest::keyClick(&form, Qt::Key_Left);
    EXPECT_EQ(chart.ValueRange(), scaled) << "the key was released elsewhere";
}

TEST(MainAppForm, TheSKeyStartsATestOnlyWhereNothingIsTyped) {
    TMainFormWorld world("keys");
    TMainAppForm& form = world.Make();
    form.activateWindow();
    // With no input field focused, S starts a test: the state becomes sdInfo and a chart window
    // opens.
    QTest::keyClick(&form, Qt::Key_S);
    ASSERT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    ASSERT_NE(form.ActiveChartForm(), nullptr);
    // On the information page S is a letter of a field, not a command.
    QLineEdit* location = form.ActiveChartForm()->findChild<QLineEdit*>(QStringLiteral("Location"));
    ASSERT_NE(location, nullptr);
    location->setFocus();
    // With Location focused, S is typed into the field as a lowercase letter and the procedure
    // stays in sdInfo.
    QTest::keyClick(location, Qt::Key_S);
    EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    EXPECT_EQ(location->text(), QStringLiteral("s"));

    // "Stop" on the page closes the window again.
    QPushButton* stop =
        form.ActiveChartForm()->findChild<QPushButton*>(QStringLiteral("StopButton"));
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdIdle);
    // Stop returns the procedure to sdIdle; delivering deferred deletes then removes the window
    // from ChartFormList.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.ChartFormList().isEmpty());
}

// A key meant for a dialog or a menu on top is never a command of the window
// beneath it.
TEST(MainAppForm, TheSKeyDoesNothingUnderAModalDialogOrAnOpenMenu) {
    TMainFormWorld world("keys-modal");
    TMainAppForm& form = world.Make();
    form.activateWindow();
    {
        QDialog dialog(&form);
        dialog.setModal(true);
        dialog.show();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        // While a modal dialog is active, S sent to the form must not start a test.
        QTest::keyClick(&form, Qt::Key_S);
        EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdIdle);
    }
    // An open popup menu blocks S as well; once it closes, the same key starts a test and opens
    // exactly one window.
    form.ProjectsMenu().popup(form.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &form.ProjectsMenu());
    QTest::keyClick(&form, Qt::Key_S);
    EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdIdle);
    form.ProjectsMenu().close();
    QTest::keyClick(&form, Qt::Key_S);
    EXPECT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    EXPECT_EQ(form.ChartFormList().size(), 1);
}

TEST(MainAppForm, ClosingWithoutATestSavesTheSettingsWithoutAsking) {
    TMainFormWorld world("close");
    TMainAppForm& form = world.Make();
    // A DepthInterval changed only in memory must reach the settings file on close, as "15" under
    // CptChart, with no prompt shown.
    form.Settings().DepthInterval = 15;
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(world.Prompts.Shown.empty());
    TIniFile ini(world.Settings());
    EXPECT_EQ(ini.ReadString("CptChart", "DepthInterval", ""), "15");
}

TEST(MainAppForm, ClosingDuringATestAsksAndNoKeepsTheProgram) {
    TMainFormWorld world("close-test");
    TMainAppForm& form = world.Make();
    // Start CPT puts the procedure in sdInfo, which already counts as a running test for the close
    // question.
    form.Command(TMainCommand::mcStartCPT).trigger();
    ASSERT_EQ(form.Procedure().SoundingStates(), TSoundingStates::sdInfo);
    const std::string question =
        "A test is running. Closing the program stops the CPT testing procedure; the sounding "
        "file keeps what was recorded. Stop the test and close the program? Yes/No";
    // No keeps the program: close returns false and the chart window stays. The same question
    // answered Yes then lets close succeed.
    world.Prompts.Expect(TPromptKind::pkWarning, question, TPromptButton::pbNo);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(form.ChartFormList().size(), 1);
    world.Prompts.Expect(TPromptKind::pkWarning, question, TPromptButton::pbYes);
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(world.Prompts.Done());
}

TEST(SingleInstanceGuard, OneProgramAtATimeAndNoLockLeftByACrash) {
    testing::TestApp();
    QTemporaryDir dir;
    {
        // A second guard on the same directory must fail while the first exists; both guards are
        // destroyed at the end of the block.
        const TSingleInstanceGuard first(dir.path());
        ASSERT_TRUE(first.Acquired());
        const TSingleInstanceGuard second(dir.path());
        EXPECT_FALSE(second.Acquired());
    }
    // A lock whose process is gone, as a crash leaves it.
    {
        // The file holds a process number, a program name and this machine's host name, one per
        // line; the guard built next must still acquire.
        QFile stale(QDir(dir.path()).filePath(QStringLiteral("terravox.lock")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999\nterravox\n");
        stale.write(QSysInfo::machineHostName().toUtf8() + "\n");
    }
    const TSingleInstanceGuard afterCrash(dir.path());
    EXPECT_TRUE(afterCrash.Acquired());
    // Before the program names itself its title is the executable's name.
    EXPECT_EQ(TSingleInstanceGuard::AlreadyRunningText(QStringLiteral("terravox")),
              QStringLiteral("terravox is already running."));
    // Without an argument, the text uses the executable's name, here the test binary's.
    EXPECT_EQ(TSingleInstanceGuard::AlreadyRunningText(),
              QStringLiteral("terravox_app_tests is already running."));
}

TEST(InformationBox, ShowsTheVersionAndClosesOnAClickOnThePicture) {
    testing::TestApp();
    TInformationBox box(QStringLiteral("TVX Terravox V0.80"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Terravox"));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Version"))->text(),
              QStringLiteral("TVX Terravox V0.80"));
    // exec blocks, so the click on the picture is queued with a zero-delay timer and runs inside
    // the dialog's own loop; that click must accept the dialog.
    QTimer::singleShot(0, &box, [&box] {
        QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("Picture")), Qt::LeftButton);
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

} // namespace
} // namespace terravox
