// "Open diss": dissipation tests of earlier soundings, each on the
// dissipation page of a sounding window of its own.

#include "app/PpdSelectionDialog.h"
#include "app/mainform.h"

#include "base/Prompts.h"
#include "display/ChartFrm.h"
#include "display/DissipationChart.h"
#include "display/QtText.h"
#include "files/DissipationFileChain.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"

#include <QFileDialog>
#include <QMdiSubWindow>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terravox {

namespace {

void ShowStatus(TChartFrm& form, const TPPDStatusTexts& status) {
    // Panels of the first status bar; panel 3, between the project number
    // and the depth, holds the sounding file's name during a test.
    const std::pair<int, const std::string*> panels[] = {
        {0, &status.Cone}, {1, &status.PPD}, {2, &status.ProjectNumber}, {4, &status.Depth}};
    for (const auto& [panel, text] : panels)
        form.SetDissipationPanelText(0, panel, QString::fromStdString(*text));
}

void DrawTest(TDissipationChart& chart, const TPPDTest& test, const TCpt& sounding) {
    chart.ClearPPDChart();
    chart.FirtsUValue = true;
    for (const TDispValue& sample : test.PPDVarsList())
        chart.AddPP_qcPoint(test.CalcTimeInSec(sample.TickCount), sample.Value, sample.QcValue,
                            sounding.Depth);
}

} // namespace

void TMainAppForm::ChartPpdOpenMenuItemClick() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, Text("Open PPD file(s) in chart"), QString::fromStdString(FSettings.ProjectDirStr),
        Text("Any file") + QStringLiteral(" (*)"));
    TPpdSelectionDialog dialog(this);
    OpenDissFiles(
        files, [&dialog](const std::vector<std::string>& lines) { return dialog.Choose(lines); });
}

void TMainAppForm::OpenDissFiles(const QStringList& files, const TPpdChooser& choose) {
    for (const QString& fileName : files) {
        const std::filesystem::path path(fileName.toStdString());
        // A file no reader lists, like a sounding without tests, ends the
        // command with a word instead of an empty chart.
        const TDissipationTestList list = ListDissipationTests(path, FContext.DecimalSeparator);
        const std::vector<std::string>& lines = list.Tests;
        if (lines.empty() && !list.Refusal.empty()) {
            FPrompts->Error(list.Refusal + "\n" + path.string());
            return;
        }
        if (lines.empty()) {
            FPrompts->Information(terravox::tr("This file holds no dissipation test.") + "\n" +
                                  path.string());
            return;
        }
        // The window is not a sounding on screen: the commands that walk
        // ChartFormList leave it alone.
        TChartFrm* form = NewChartForm();
        ForgetChartForm(form);
        form->setWindowTitle(fileName);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            frame->setWindowTitle(fileName);
        form->PPChart().Viewqc_ppd(false);
        form->ShowPage(TChartPage::cpDissipation);

        // The test and its sounding only carry the file's values to the
        // chart, which keeps the curves.
        TCpt sounding(FContext);
        TPPDTest test;
        test.Sounding = &sounding;

        // A legacy or GEF dissipation file holds its one test: nothing to
        // choose.
        const bool oneTest =
            list.Kind == TDissipationFileKind::dfTvxPPD || list.Kind == TDissipationFileKind::dfGef;
        const std::optional<int> chosen = oneTest ? std::optional<int>(1) : choose(lines);
        if (!chosen || *chosen < 1 || static_cast<std::size_t>(*chosen) > lines.size())
            return;
        TPPDStatusTexts status;
        if (!ReadDissipationTest(list.Kind, test, sounding, path, *chosen, &status,
                                 FContext.DecimalSeparator))
            return;
        ShowStatus(*form, status);
        DrawTest(form->PPChart(), test, sounding);
        ArrangeWindows();
    }
}

} // namespace terravox
