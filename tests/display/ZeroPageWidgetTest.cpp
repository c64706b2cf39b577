/*
 * Tests the zero-reading page: its grid, its column widths and red marks, its texts and controls,
 * and its window callbacks. Cells are addressed by column and then row, rows are added for
 * channels beyond the eighth, and cells outside the grid are ignored. Red marking comes either
 * from the IsCellRed rule, which is checked again whenever any cell is set, or from SetCellRed.
 * Window actions call optional callbacks and do nothing while those are unset.
 */
#include "display/ZeroPageWidget.h"

#include "FindChild.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

namespace terravox {
namespace {

using testing::Find;

// SetCell takes the column first; row 12 lies beyond the first eight channels, so the grid has to
// grow to hold it.
TEST(ZeroPageWidget, GridShowsCellsAndGrowsForExtraChannels) {
    TZeroPageWidget page;
    page.SetCell(0, 0, "Parameter");
    page.SetCell(0, 2, "qc");
    page.SetCell(1, 2, "1.23 mV");
    // Channels beyond the eighth get rows further down.
    page.SetCell(3, 12, "0.5 mS/m");
    EXPECT_EQ(page.CellText(0, 0), QStringLiteral("Parameter"));
    EXPECT_EQ(page.CellText(1, 2), QStringLiteral("1.23 mV"));
    EXPECT_EQ(page.CellText(3, 12), QStringLiteral("0.5 mS/m"));
    EXPECT_TRUE(page.CellText(2, 2).isEmpty());
    // Cells outside the grid are ignored, not a crash.
    page.SetCell(TZeroPage::ColumnCount, 2, "x");
    page.SetCell(-1, -1, "x");

    // ClearGrid empties the grown rows as well as the first ones.
    page.ClearGrid();
    EXPECT_TRUE(page.CellText(1, 2).isEmpty());
    EXPECT_TRUE(page.CellText(3, 12).isEmpty());
}

// The page asks 7 pixels a character; wider letters in the screen font must
// neither cut a header to "St…" nor break a value from its unit.
TEST(ZeroPageWidget, ColumnsFitTheirTextsInTheScreenFont) {
    TZeroPageWidget page;
    auto* grid = Find<QTableWidget>(page, "ZeroGrid");
    page.SetCell(7, 0, "Start");
    page.SetCell(7, 2, "12.5 mV");
    page.SetCell(3, 1, "calibration [mV]");
    page.SetCell(3, 2, "-0.25 mV ");
    for (const auto& [col, shortest] :
         {std::pair{7, "12.5 mV"}, std::pair{3, "calibration [mV]"}}) {
        // The estimate is 7 pixels per character of the shortest text, for example 7 x 7 = 49 for
        // "12.5 mV". The column must still end up wider than that text measured in the item's own
        // font.
        page.SetColumnWidth(col, static_cast<int>(std::strlen(shortest)) * 7);
        const QFontMetrics metrics(grid->item(2, col)->font());
        EXPECT_GT(grid->columnWidth(col), metrics.horizontalAdvance(QString::fromLatin1(shortest)))
            << col;
    }
    // With word wrap off, a value never breaks from its unit.
    EXPECT_FALSE(grid->wordWrap());
    // A wider estimate stays; an empty column stays empty.
    page.SetColumnWidth(7, 500);
    EXPECT_EQ(grid->columnWidth(7), 500);
    page.SetColumnWidth(6, 0);
    EXPECT_EQ(grid->columnWidth(6), 0);
}

// The deviations behind the colour change with the values: a cell set earlier
// turns red when a later cell makes the deviation too large.
TEST(ZeroPageWidget, RedCellsFollowTheRuleAsValuesArrive) {
    TZeroPageWidget page;
    double deviation = 1.0;
    // The rule reads the deviation only when it is called, so the cell turns red only when some
    // later SetCell makes the page ask again.
    page.IsCellRed = [&deviation](int col, int row) {
        return col == 5 && row == 2 && deviation > 2.0;
    };
    page.SetCell(5, 2, "1.0%");
    page.SetCell(5, 3, "9.0%");
    EXPECT_FALSE(page.CellDrawnRed(5, 2));
    deviation = 3.0;
    // Setting an unrelated cell re-checks the rule for all cells; (5, 3) stays plain because the
    // rule names row 2 only.
    page.SetCell(1, 2, "3.00 mV");
    EXPECT_TRUE(page.CellDrawnRed(5, 2));
    EXPECT_FALSE(page.CellDrawnRed(5, 3));

    // A red mark set before the text arrives stays on once the text is set; setting it to false
    // clears it.
    page.SetCellRed(7, 2, true);
    page.SetCell(7, 2, "1.0 mV");
    EXPECT_TRUE(page.CellDrawnRed(7, 2));
    page.SetCellRed(7, 2, false);
    EXPECT_FALSE(page.CellDrawnRed(7, 2));
}

TEST(ZeroPageWidget, ShowsProgressMessageAndInstructions) {
    TZeroPageWidget page;
    page.SetProgress(0, 10);
    page.SetProgress(4, 10);
    EXPECT_EQ(page.ProgressValue(), 4);
    EXPECT_EQ(page.ProgressMaximum(), 10);

    page.SetCaption("Zero values C10.CON Zero values");
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Zero values C10.CON Zero values"));
    page.SetMessage(
        "Make sure the cone / measuring head is unloaded when taking the zero-reading.");
    EXPECT_TRUE(page.Message().startsWith(QStringLiteral("Make sure")));

    EXPECT_FALSE(page.InstructionsVisible());
    // Instructions are joined with newlines; an empty list passed with false hides them.
    page.ShowInstructions({"one", "two", "three"}, true);
    EXPECT_TRUE(page.InstructionsVisible());
    EXPECT_EQ(page.Instructions(), QStringLiteral("one\ntwo\nthree"));
    page.ShowInstructions({}, false);
    EXPECT_FALSE(page.InstructionsVisible());

    page.ShowDetectionLabels("Baudrate: 9600", "Full scale counts: 30.000", "COM port: COM3");
    // Detection labels are indexed from 0, so 1 is the second text; index 3, past the three given,
    // reads empty.
    EXPECT_EQ(page.DetectionLabelText(1), QStringLiteral("Full scale counts: 30.000"));
    EXPECT_TRUE(page.DetectionLabelText(3).isEmpty());
    page.AppendZeroReadingText("a");
    page.AppendZeroReadingText("b");
    // Appended texts are joined with newlines, without a trailing one.
    EXPECT_EQ(page.ZeroReadingText(), QStringLiteral("a\nb"));
}

TEST(ZeroPageWidget, TickReadsBackWhateverSetIt) {
    TZeroPageWidget page;
    auto* tick = Find<QCheckBox>(page, "UsePrevZerosCheck");
    // UsePrevZerosTicked reads the checkbox itself, so a click and SetUsePrevZerosTick both show
    // through it.
    EXPECT_FALSE(page.UsePrevZerosTicked());
    QTest::mouseClick(tick, Qt::LeftButton);
    EXPECT_TRUE(page.UsePrevZerosTicked());
    page.SetUsePrevZerosTick(false);
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(page.UsePrevZerosTicked());
}

TEST(ZeroPageWidget, ButtonsEmitAndFollowTheCore) {
    TZeroPageWidget page;
    QSignalSpy zero(&page, &TZeroPageWidget::zeroReadingClicked);
    QSignalSpy back(&page, &TZeroPageWidget::backClicked);
    auto* zeroButton = Find<QAbstractButton>(page, "ZeroReadingButton");
    auto* backButton = Find<QAbstractButton>(page, "BackButton");
    QTest::mouseClick(zeroButton, Qt::LeftButton);
    QTest::mouseClick(backButton, Qt::LeftButton);
    EXPECT_EQ(zero.count(), 1);
    EXPECT_EQ(back.count(), 1);

    // A disabled button ignores the click, so the count stays at 1.
    page.EnableZeroReadingButton(false);
    QTest::mouseClick(zeroButton, Qt::LeftButton);
    EXPECT_EQ(zero.count(), 1);
    page.ShowBackButton(false);
    EXPECT_TRUE(backButton->isHidden());
    page.ShowBackButton(true);
    EXPECT_FALSE(backButton->isHidden());
}

TEST(ZeroPageWidget, WindowActionsGoToTheSoundingWindow) {
    TZeroPageWidget page;
    // Unset, they do nothing.
    page.ShowZeroPage();
    page.HideCableProblemWindow();
    page.BackToInformationPage();

    // Counts the calls per callback, so each action has to reach its own callback exactly once.
    std::map<std::string, int> calls;
    page.OnShowZeroPage = [&calls] { ++calls["show"]; };
    page.OnHideCableProblemWindow = [&calls] { ++calls["cable"]; };
    page.OnBackToInformationPage = [&calls] { ++calls["back"]; };
    page.ShowZeroPage();
    page.HideCableProblemWindow();
    page.BackToInformationPage();
    EXPECT_EQ(calls, (std::map<std::string, int>{{"back", 1}, {"cable", 1}, {"show", 1}}));
}

} // namespace
} // namespace terravox
