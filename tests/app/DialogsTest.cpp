/*
 * Drives the comments-after-test dialog and the cable-problem window with simulated clicks and
 * keystrokes. The dialog tests post their actions with a zero-delay timer, which fires only once
 * Execute runs its modal loop. The posted lambda finally closes the dialog, and Execute then
 * returns the answers the test checks. Validation is read through Problem(), which is empty when
 * the current input can be accepted.
 */
#include "app/CableProblemWindow.h"
#include "app/CommentsDialog.h"

#include "QtTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace terravox {
namespace {

// Check boxes and radio buttons answer only on their box and text, not on
// the whole width a layout gives them.
void ClickOnBox(QWidget* button) {
    // Clicks 6 pixels from the left edge, halfway down, where the box itself is drawn.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

template <typename T> T* Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    // A missing object name is reported as a test failure that names the widget.
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST(CommentsDialog, ReturnsWhatTheOperatorLeft) {
    testing::TestApp();
    TCommentsDialog dialog;
    TCommentsAfterTest preset;
    preset.StopCriterionIndex = 2;
    preset.OtherStopCriterion = "rods bent";
    preset.CasingLength = "1.5";

    bool showingInside = false;
    bool otherHiddenAtFirst = false;
    bool escapeIgnored = false;
    // Runs inside Execute's modal loop, so Showing and isVisible are read while the dialog is
    // open.
    QTimer::singleShot(0, &dialog, [&] {
        showingInside = dialog.Showing();
        auto* other = Child<QLineEdit>(dialog, "OtherStopCriterionEdit");
        otherHiddenAtFirst = !other->isVisible();
        // Escape does not close the dialog, which the visibility check right after it records.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        escapeIgnored = dialog.isVisible();

        // Index 9 shows the free-text field for another stop criterion.
        Child<QComboBox>(dialog, "StopCriterionCombo")->setCurrentIndex(9);
        EXPECT_TRUE(other->isVisible());
        other->setText(QStringLiteral("pump failure"));
        // Letters and a second decimal mark are refused, and the dialog says so.
        QTest::keyClicks(Child<QLineEdit>(dialog, "WaterLevelEdit"), QStringLiteral("-1a.2,5x"));
        EXPECT_TRUE(dialog.Problem().startsWith(QStringLiteral("\"-1.25x\" is not a number")))
            << dialog.Problem().toStdString();
        ClickOnBox(Child<QCheckBox>(dialog, "HoleCollapsedCheck"));
        QTest::keyClicks(Child<QLineEdit>(dialog, "CommentsEdit"), QStringLiteral("clay at 3 m"));
        ClickOnBox(Child<QRadioButton>(dialog, "CasingYesRadio"));
        QTest::mouseClick(Child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
    });
    // Fields the test leaves alone keep their preset values, as CasingLength 1.5 shows.
    const TCommentsAfterTest answers = dialog.Execute(preset);

    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(dialog.Showing());
    EXPECT_TRUE(otherHiddenAtFirst);
    EXPECT_TRUE(escapeIgnored);
    EXPECT_EQ(answers.StopCriterionIndex, 9);
    EXPECT_EQ(answers.OtherStopCriterion, "pump failure");
    EXPECT_EQ(answers.WaterLevel, "-1.25");
    EXPECT_FALSE(answers.NoWater);
    EXPECT_TRUE(answers.HoleCollapsed);
    EXPECT_EQ(answers.Comments, "clay at 3 m");
    EXPECT_TRUE(answers.CasingUsed);
    EXPECT_EQ(answers.CasingLength, "1.5");
}

TEST(CommentsDialog, CloseIsRefusedUntilTheAnswersAgree) {
    testing::TestApp();
    TCommentsDialog dialog;
    auto* water = Child<QLineEdit>(dialog, "WaterLevelEdit");
    auto* casing = Child<QLineEdit>(dialog, "CasingLengthEdit");
    auto* close = Child<QPushButton>(dialog, "CloseButton");
    std::vector<QString> refusals;
    bool openAfterRefusals = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(water, QStringLiteral("1,5"));
        // A water depth and the No water tick together make Close refuse.
        ClickOnBox(Child<QCheckBox>(dialog, "NoWaterCheck"));
        QTest::mouseClick(close, Qt::LeftButton);
        refusals.push_back(dialog.Problem());
        water->clear();
        // Pasted text is not typed: the field still refuses to pass it on.
        casing->setText(QStringLiteral("abc2.5"));
        QTest::mouseClick(close, Qt::LeftButton);
        refusals.push_back(dialog.Problem());
        openAfterRefusals = dialog.isVisible();
        // Once the casing length is a number, the problem text is empty and Close returns. The
        // comma is kept as entered.
        casing->setText(QStringLiteral("2,5"));
        EXPECT_TRUE(dialog.Problem().isEmpty()) << dialog.Problem().toStdString();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    const TCommentsAfterTest answers = dialog.Execute(TCommentsAfterTest{});

    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0], QStringLiteral("Enter a water depth or tick \"No water\", not both."));
    EXPECT_TRUE(refusals[1].startsWith(QStringLiteral("Casing length: \"abc2.5\" is not a number")))
        << refusals[1].toStdString();
    EXPECT_TRUE(openAfterRefusals);
    EXPECT_TRUE(answers.NoWater);
    EXPECT_EQ(answers.WaterLevel, "");
    EXPECT_EQ(answers.CasingLength, "2,5");
}

TEST(CommentsDialog, PresetIsShownAndAnOutOfRangeCriterionFallsBack) {
    testing::TestApp();
    TCommentsDialog dialog;
    TCommentsAfterTest preset;
    // 42 is beyond the criterion list, so the index falls back to 0.
    preset.StopCriterionIndex = 42;
    preset.NoWater = true;
    preset.CasingUsed = true;
    dialog.SetValues(preset);
    EXPECT_EQ(dialog.Values().StopCriterionIndex, 0);
    EXPECT_TRUE(dialog.Values().NoWater);
    EXPECT_TRUE(dialog.Values().CasingUsed);
    preset.CasingUsed = false;
    // A second SetValues replaces the earlier casing choice.
    dialog.SetValues(preset);
    EXPECT_FALSE(dialog.Values().CasingUsed);
}

TEST(CableProblemWindow, ShowsAndHidesItsWarningWithoutBlocking) {
    testing::TestApp();
    TCableProblemWindow window;
    // The window is driven through its interface, so the overridden methods are what is tested.
    ICableProblemView& view = window;
    EXPECT_FALSE(window.IsShowing());
    view.ShowCableProblem("Cable problem!", "Data logger switched to analog input.");
    EXPECT_TRUE(window.IsShowing());
    EXPECT_EQ(window.Title(), QStringLiteral("Cable problem!"));
    EXPECT_EQ(window.Message(), QStringLiteral("Data logger switched to analog input."));
    // The window stays on top without blocking other windows.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    // A second show replaces the message without a hide in between.
    view.ShowCableProblem("Cable problem!", "again");
    EXPECT_EQ(window.Message(), QStringLiteral("again"));
    view.HideCableProblem();
    EXPECT_FALSE(window.IsShowing());
}

} // namespace
} // namespace terravox
