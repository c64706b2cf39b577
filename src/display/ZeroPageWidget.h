#pragma once

// The zero page of the sounding window: the grid of zero values, the progress
// of the zero reading, the instructions after the test, the choice of zero
// values from an earlier file and the logger's answers during detection.

#include "acquisition/LoggerLink.h"
#include "acquisition/ZeroPage.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <set>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace terravox {

class TZeroPageWidget : public QWidget, public IZeroPageView, public IZeroFileChooser {
    Q_OBJECT
public:
    explicit TZeroPageWidget(QWidget* parent = nullptr);

    // IZeroPageView. SetCaption sets the window title of the page (the sounding
    // window follows windowTitleChanged) and the caption line above the grid.
    // SetColumnWidth widens a column to its widest text in the grid's font.
    void SetCaption(const std::string& text) override;
    void SetGroupCaption(const std::string& text) override;
    void SetMessage(const std::string& text) override;
    void ClearGrid() override;
    void SetCell(int col, int row, const std::string& text) override;
    void SetColumnWidth(int col, int pixels) override;
    void ShowInstructions(const std::vector<std::string>& lines, bool visible) override;
    void SetProgress(int position, int maximum) override;
    bool UsePrevZerosTicked() const override;
    void SetUsePrevZerosTick(bool ticked) override;
    void EnableZeroReadingButton(bool enabled) override;
    void ShowBackButton(bool visible) override;
    void ShowZeroPage() override;
    void HideCableProblemWindow() override;
    void BackToInformationPage() override;

    // IZeroFileChooser: a modal file dialog.
    std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                    const std::filesystem::path& startDir,
                                                    const std::vector<TFilter>& filters) override;

    // The two zero-page calls of the logger link; the sounding window forwards them.
    void AppendZeroReadingText(const std::string& line);
    void ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                             const std::string& comPort);

    // What the window does for BackToInformationPage / HideCableProblemWindow / ShowZeroPage;
    // the sounding window sets these.
    std::function<void()> OnBackToInformationPage;
    std::function<void()> OnHideCableProblemWindow;
    std::function<void()> OnShowZeroPage;

    // Which cells are drawn red; the sounding window sets it to the core page's
    // CellIsRed. Asked again for every cell whenever a cell changes, because
    // the deviations behind it change with the values.
    std::function<bool(int col, int row)> IsCellRed;
    // Draws one cell red by hand, whatever IsCellRed says, until the grid is
    // cleared or the cell is set back.
    void SetCellRed(int col, int row, bool red);

    // The "Use zero values from file" panel: only where the settings offer it.
    void ShowUsePrevZerosPanel(bool visible);
    // The instructions after the test, shown or hidden with the text they have.
    void SetInstructionsVisible(bool visible);

    // For tests and the screenshot: the grid's text and colour.
    QString CellText(int col, int row) const;
    bool CellDrawnRed(int col, int row) const;
    QString Caption() const;
    QString Message() const;
    QString Instructions() const;
    bool InstructionsVisible() const;
    int ProgressValue() const;
    int ProgressMaximum() const;
    QString ZeroReadingText() const;
    QString DetectionLabelText(int index) const;

signals:
    void zeroReadingClicked(); // "Zero reading" button, objectName "ZeroReadingButton"
    void backClicked();        // "Back", objectName "BackButton"

private:
    void BuildLayout();
    void EnsureRow(int row);
    void RecolourCells();
    bool CellWanted(int col, int row) const;

    QLabel* FCaption = nullptr;
    QGroupBox* FGroup = nullptr;
    QLabel* FMessage = nullptr;
    QTableWidget* FGrid = nullptr;
    QProgressBar* FProgress = nullptr;
    QLabel* FInstructions = nullptr;
    QCheckBox* FUsePrevZeros = nullptr;
    QGroupBox* FUsePrevZerosPanel = nullptr;
    QPushButton* FZeroReadingButton = nullptr;
    QPushButton* FBackButton = nullptr;
    QPlainTextEdit* FZeroReadingText = nullptr;
    std::array<QLabel*, 3> FDetectionLabels{};
    // Cells drawn red by SetCellRed, by column and row.
    std::set<std::pair<int, int>> FRedByHand;
};

} // namespace terravox
