#include "app/PpdSelectionDialog.h"
#include "display/ChartFrm.h"
#include "display/DissipationChart.h"

#include "../files/TvoTestSupport.h"
#include "MainFormWorld.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

#include <optional>
#include <string>
#include <vector>

namespace terravox::testing {
namespace {

using test::TTvoWorld;

// A sounding file as a test leaves it: the header, then two dissipation
// tests, the second at 3.20 m with four samples.
class TDissFile {
public:
    TDissFile() {
        W.Sounding.Jobnumber = "P-42";
        W.Writer->WriteCPT_TALVO_LOGFile_header(W.Sounding, true);
        TPPDTest& first = W.StartDissipation(150.0f);
        W.AddDissipationSample(first, 0.2, 3.0, 5000);
        TPPDTest& second = W.StartDissipation(320.0f);
        // Seconds 0, 1, 60 and 3600 from the start (tick 5000).
        W.AddDissipationSample(second, 0.25, 6.5, 5000);
        W.AddDissipationSample(second, 0.4, 6.0, 6000);
        W.AddDissipationSample(second, 0.3, 5.5, 65000);
        W.AddDissipationSample(second, -0.1, 5.0, 3605000);
    }
    QString Name() const { return QString::fromStdString(W.File().string()); }

    TTvoWorld W;
};

// Records what was offered and answers with a fixed choice.
struct TChooser {
    std::optional<int> Answer;
    std::vector<std::vector<std::string>> Offered;

    TMainAppForm::TPpdChooser Fn() {
        return [this](const std::vector<std::string>& lines) {
            Offered.push_back(lines);
            return Answer;
        };
    }
};

// The window made last; diss windows are not in ChartFormList.
TChartFrm& NewestWindow(TMainAppForm& form) {
    const QList<QMdiSubWindow*> children = form.MdiArea().subWindowList(QMdiArea::CreationOrder);
    EXPECT_FALSE(children.isEmpty());
    auto* window = qobject_cast<TChartFrm*>(children.back()->widget());
    EXPECT_NE(window, nullptr);
    return *window;
}

std::vector<QPointF> Points(TDissipationChart& chart, int series) {
    auto* line = qobject_cast<QXYSeries*>(chart.chart()->series().at(series));
    if (line == nullptr)
        return {};
    const QList<QPointF> points = line->points();
    return {points.begin(), points.end()};
}

TEST(OpenDiss, TheChosenTestIsDrawnInAWindowOfItsOwn) {
    TMainFormWorld world("diss-chosen");
    TMainAppForm& form = world.Make();
    auto* open = form.ProjectsMenu().findChild<QAction*>(QStringLiteral("OpenDiss"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    const TDissFile file;
    TChooser chooser{2, {}};

    form.OpenDissFiles({file.Name()}, chooser.Fn());

    ASSERT_EQ(chooser.Offered.size(), 1U);
    EXPECT_EQ(chooser.Offered[0], (std::vector<std::string>{"1 At depth 1.50", "2 At depth 3.20"}));
    EXPECT_EQ(form.MdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(form.ChartFormList().isEmpty());
    TChartFrm& window = NewestWindow(form);
    EXPECT_EQ(window.windowTitle(), file.Name());
    EXPECT_EQ(window.parentWidget()->windowTitle(), file.Name());
    EXPECT_EQ(window.ActivePage(), TChartPage::cpDissipation);

    TDissipationChart& chart = window.PPChart();
    EXPECT_FALSE(chart.qcAxisVisible());
    // Time in whole seconds from the test's first sample. The logarithmic
    // time axis keeps no point at 0 s, but that sample still starts the
    // test's statistics.
    EXPECT_EQ(chart.PorePressurePointCount(), 3);
    EXPECT_EQ(chart.qcPointCount(), 3);
    EXPECT_EQ(Points(chart, 0), (std::vector<QPointF>{{1, 0.4}, {60, 0.3}, {3600, -0.1}}));
    EXPECT_EQ(Points(chart, 1), (std::vector<QPointF>{{1, 6.0}, {60, 5.5}, {3600, 5.0}}));
    EXPECT_DOUBLE_EQ(chart.UbeginValue, 0.25);
    EXPECT_DOUBLE_EQ(chart.MaxValueU, 0.4);
    EXPECT_DOUBLE_EQ(chart.MinValueU, -0.1);
    EXPECT_EQ(window.DissipationPanelText(1, 4), "Umax: 0.400 MPa");
    EXPECT_EQ(window.DissipationPanelText(1, 5), "Umin: -0.100 MPa");
    EXPECT_EQ(window.DissipationPanelText(0, 1), "PPD: 2");
    EXPECT_EQ(window.DissipationPanelText(0, 2), "Project number: P-42");
    EXPECT_EQ(window.DissipationPanelText(0, 4), "Depth: 3.20");
    EXPECT_TRUE(window.DissipationPanelText(0, 0).startsWith("Cone: "));

    // The window closes like any other and leaves the list alone.
    window.parentWidget()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.MdiArea().subWindowList().isEmpty());
}

// Giving up on a file ends the command: its window stays open and empty, the
// files after it are not opened.
TEST(OpenDiss, NoChoiceEndsTheCommand) {
    TMainFormWorld world("diss-end");
    TMainAppForm& form = world.Make();
    const TDissFile good;
    for (const std::optional<int> answer : {std::optional<int>{}, std::optional<int>{3}}) {
        const auto before = form.MdiArea().subWindowList().size();
        TChooser chooser{answer, {}};
        form.OpenDissFiles({good.Name(), good.Name()}, chooser.Fn());
        EXPECT_EQ(chooser.Offered.size(), 1U);
        ASSERT_EQ(form.MdiArea().subWindowList().size(), before + 1);
        TChartFrm& window = NewestWindow(form);
        EXPECT_EQ(window.ActivePage(), TChartPage::cpDissipation);
        EXPECT_EQ(window.PPChart().PorePressurePointCount(), 0);
        EXPECT_TRUE(window.DissipationPanelText(0, 1).isEmpty());
    }
    EXPECT_TRUE(form.ChartFormList().isEmpty());
}

// A BRX file's tests are listed and read through the same chain.
TEST(OpenDiss, ABrxFilesTestIsDrawn) {
    TMainFormWorld world("diss-brx");
    TMainAppForm& form = world.Make();
    const QString file = QStringLiteral(TERRAVOX_FIXTURES "/files/golden_RAW.BRX");
    TChooser chooser{2, {}};
    form.OpenDissFiles({file}, chooser.Fn());
    ASSERT_EQ(chooser.Offered.size(), 1U);
    EXPECT_EQ(chooser.Offered[0], (std::vector<std::string>{"1 At depth 0.04", "2 At depth 0.06"}));
    TDissipationChart& chart = NewestWindow(form).PPChart();
    EXPECT_EQ(Points(chart, 0), (std::vector<QPointF>{{1, 0.1375}, {3, 0.125}}));
    EXPECT_EQ(NewestWindow(form).DissipationPanelText(0, 4), "Depth: 0.06");
}

// A GEF dissipation file is its one test: drawn without a choice, the
// parent's depth in the status bar.
TEST(OpenDiss, AGefDissipationFileIsDrawnWithoutAChoice) {
    TMainFormWorld world("diss-gef");
    TMainAppForm& form = world.Make();
    TChooser chooser{std::nullopt, {}};
    form.OpenDissFiles({QStringLiteral(TERRAVOX_FIXTURES "/gef/CPT000000018687ADIS1.gef")},
                       chooser.Fn());
    EXPECT_TRUE(chooser.Offered.empty());
    ASSERT_EQ(form.MdiArea().subWindowList().size(), 1);
    TChartFrm& window = NewestWindow(form);
    TDissipationChart& chart = window.PPChart();
    // The file's first rows: 0.0 s and 0.5 s (whole seconds: 0), then 1.0 s.
    const std::vector<QPointF> u = Points(chart, 0);
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.front(), QPointF(1, 0.362));
    EXPECT_EQ(u.back(), QPointF(923, 0.371));
    EXPECT_DOUBLE_EQ(chart.UbeginValue, 2.379);
    EXPECT_TRUE(window.DissipationPanelText(0, 4).startsWith("Depth: 40.02"))
        << window.DissipationPanelText(0, 4).toStdString();
}

// A file without a dissipation test this version can read says so, names
// the file and opens no window; the files after it are not opened.
TEST(OpenDiss, AFileWithoutTestsIsNamedAndOpensNothing) {
    TMainFormWorld world("diss-none");
    TMainAppForm& form = world.Make();
    const TDissFile good;
    TTvoWorld bare;
    bare.Writer->WriteCPT_TALVO_LOGFile_header(bare.Sounding, true);
    const fs::path other = world.Root / "notes.txt";
    std::ofstream(other) << "[General]\r\nSoftware_version=x\r\n";

    for (const fs::path& file : {bare.File(), other, world.Root / "gone.TVO"}) {
        TChooser chooser{1, {}};
        world.Prompts.Expect(TPromptKind::pkInformation,
                             "This file holds no dissipation test.\n" + file.string());
        form.OpenDissFiles({QString::fromStdString(file.string()), good.Name()}, chooser.Fn());
        EXPECT_TRUE(world.Prompts.Done()) << file;
        EXPECT_TRUE(chooser.Offered.empty()) << file;
        EXPECT_TRUE(form.MdiArea().subWindowList().isEmpty()) << file;
    }
}

// The menu item asks for files in the project folder; nothing chosen, no
// window.
TEST(OpenDiss, TheMenuItemAsksForFilesInTheProjectFolder) {
    TMainFormWorld world("diss-menu");
    TMainAppForm& form = world.Make();
    QString title;
    QString folder;
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    form.ProjectsMenu().findChild<QAction*>(QStringLiteral("OpenDiss"))->trigger();
    EXPECT_EQ(title, "Open PPD file(s) in chart");
    EXPECT_EQ(folder, QString::fromStdString(world.Projects().string()));
    EXPECT_TRUE(form.MdiArea().subWindowList().isEmpty());
}

template <typename T> T* Child(QWidget& parent, const char* name) {
    auto* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void ClickLine(QListWidget& list, int row) {
    const QRect rect = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(PpdSelectionDialog, TheClickedLineIsShownAndChosen) {
    TPpdSelectionDialog dialog;
    const std::vector<std::string> lines{"1 At depth 1.50", "2 At depth 3.20", "3 At depth 7.05"};

    // Modal: the answers are given once the dialog is up.
    const auto choose = [&dialog, &lines](std::optional<int> row, const char* button) {
        QTimer::singleShot(0, &dialog, [&dialog, row, button] {
            auto* list = Child<QListWidget>(dialog, "TestList");
            if (row)
                ClickLine(*list, *row);
            QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
        });
        return dialog.Choose(lines);
    };
    EXPECT_EQ(choose(1, "OkButton"), std::optional<int>(2));
    EXPECT_EQ(choose(2, "CancelButton"), std::nullopt);
    EXPECT_EQ(choose(std::nullopt, "OkButton"), std::nullopt);
    // An empty list is never shown.
    EXPECT_EQ(dialog.Choose({}), std::nullopt);

    dialog.show();
    dialog.SetLines(lines);
    auto* list = Child<QListWidget>(dialog, "TestList");
    auto* selected = Child<QLineEdit>(dialog, "SelectedEdit");
    EXPECT_TRUE(selected->text().isEmpty());
    ClickLine(*list, 2);
    EXPECT_EQ(selected->text(), "3 At depth 7.05");
    EXPECT_TRUE(selected->isReadOnly());
    EXPECT_EQ(dialog.Selected(), std::optional<int>(3));
    dialog.hide();
}

} // namespace
} // namespace terravox::testing
