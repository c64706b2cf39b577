/*
 * A Qt widget that shows the zero page and serves as its file chooser. BuildLayout creates every
 * child widget once in the constructor, and the view setters then only write text, ranges and
 * visibility into those children. Each cell change recolours the whole grid from two sources: the
 * cells set red by hand and the IsCellRed callback. Navigation calls go to std::function hooks
 * that the owning window sets, and the read-back accessors report what is currently drawn.
 */
#include "display/ZeroPageWidget.h"
#include "display/QtText.h"

#include "acquisition/ZeroReading.h"
#include "base/Translate.h"
#include "display/Fonts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace terravox {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// File dialogs on case-sensitive file systems would hide "x.tvo" behind
// "*.TVO": each pattern also matches its other-case spelling.
QString FilterPatterns(const std::string& pattern) {
    const QString given = Text(pattern);
    QStringList patterns{given};
    // For "*.tvo" this adds "*.TVO", and the lower-case form is already present; a pattern such as
    // "*.*" stays single because duplicates are skipped.
    for (const QString& other : {given.toUpper(), given.toLower()}) {
        if (!patterns.contains(other))
            patterns << other;
    }
    // Qt file-dialog filters separate the patterns inside the parentheses with spaces, so this
    // gives "*.tvo *.TVO".
    return patterns.join(QLatin1Char(' '));
}

// The logger-text box keeps the last lines only; a long zero page would
// otherwise grow without end.
constexpr int ZeroReadingTextLines = 500;

// Room around a cell's text: the cell's margins and the grid line.
constexpr int CellPaddingPx = 12;

} // namespace

// Every member pointer is set here, before any view call can reach the widget.
TZeroPageWidget::TZeroPageWidget(QWidget* parent) : QWidget(parent) {
    BuildLayout();
}

void TZeroPageWidget::BuildLayout() {
    // Giving the layout this widget as parent installs it, and each child created below is owned
    // through Qt's parent chain.
    auto* layout = new QVBoxLayout(this);
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("ZeroCaption"));
    FCaption->setFont(CalibriFont(14));
    layout->addWidget(FCaption);

    FGroup = new QGroupBox(this);
    FGroup->setObjectName(QStringLiteral("ZeroGroup"));
    auto* groupLayout = new QVBoxLayout(FGroup);
    FMessage = new QLabel(FGroup);
    FMessage->setObjectName(QStringLiteral("ZeroMessage"));
    FMessage->setFont(CalibriFont(14));
    FMessage->setWordWrap(true);
    groupLayout->addWidget(FMessage);

    // The grid starts with only the header rows; data rows are added on demand by EnsureRow.
    FGrid = new QTableWidget(TZeroPage::FirstDataRow, TZeroPage::ColumnCount, FGroup);
    FGrid->setObjectName(QStringLiteral("ZeroGrid"));
    // The two header rows are cells of the grid, as the page fills them.
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    // The grid is display only: no editing, no selection and no keyboard focus.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionMode(QAbstractItemView::NoSelection);
    FGrid->setFocusPolicy(Qt::NoFocus);
    // A value and its unit belong on one line; the columns are made wide enough.
    FGrid->setWordWrap(false);
    // Stretch factor 1 gives the grid the spare height of the group.
    groupLayout->addWidget(FGrid, 1);

    FUsePrevZerosPanel = new QGroupBox(FGroup);
    FUsePrevZerosPanel->setObjectName(QStringLiteral("UsePrevZerosPanel"));
    auto* panelLayout = new QHBoxLayout(FUsePrevZerosPanel);
    FUsePrevZeros = new QCheckBox(Text("Use zero values from file"), FUsePrevZerosPanel);
    FUsePrevZeros->setObjectName(QStringLiteral("UsePrevZerosCheck"));
    panelLayout->addWidget(FUsePrevZeros);
    panelLayout->addStretch(1);
    groupLayout->addWidget(FUsePrevZerosPanel);

    FInstructions = new QLabel(FGroup);
    FInstructions->setObjectName(QStringLiteral("ZeroInstructions"));
    FInstructions->setFont(CalibriFont(12));
    FInstructions->setFrameShape(QFrame::StyledPanel);
    // It stays hidden until ShowInstructions or SetInstructionsVisible shows it.
    FInstructions->hide();
    groupLayout->addWidget(FInstructions);

    auto* detection = new QHBoxLayout;
    // The labels are named DetectionLabel1 to DetectionLabel3, and ShowDetectionLabels fills them
    // in the order baud rate, full scale, COM port.
    for (std::size_t i = 0; i < FDetectionLabels.size(); ++i) {
        FDetectionLabels[i] = new QLabel(FGroup);
        FDetectionLabels[i]->setObjectName(QStringLiteral("DetectionLabel%1").arg(i + 1));
        detection->addWidget(FDetectionLabels[i]);
    }
    detection->addStretch(1);
    groupLayout->addLayout(detection);

    FZeroReadingText = new QPlainTextEdit(FGroup);
    FZeroReadingText->setObjectName(QStringLiteral("ZeroReadingText"));
    FZeroReadingText->setReadOnly(true);
    // Once more than 500 blocks are held, the oldest lines are dropped first.
    FZeroReadingText->setMaximumBlockCount(ZeroReadingTextLines);
    FZeroReadingText->setMaximumHeight(90);
    groupLayout->addWidget(FZeroReadingText);

    auto* bottom = new QHBoxLayout;
    FProgress = new QProgressBar(FGroup);
    FProgress->setObjectName(QStringLiteral("ZeroProgress"));
    // This is only the initial range; SetProgress replaces both the range and the value.
    FProgress->setRange(0, TZeroSampleStore::SampleCount);
    FProgress->setValue(0);
    bottom->addWidget(FProgress, 1);
    FBackButton = new QPushButton(Text("Back"), FGroup);
    FBackButton->setObjectName(QStringLiteral("BackButton"));
    bottom->addWidget(FBackButton);
    FZeroReadingButton = new QPushButton(Text("Zero reading"), FGroup);
    FZeroReadingButton->setObjectName(QStringLiteral("ZeroReadingButton"));
    bottom->addWidget(FZeroReadingButton);
    groupLayout->addLayout(bottom);
    layout->addWidget(FGroup, 1);

    // Each button click is forwarded as one of the widget's own signals, so owners connect to the
    // widget and not to the buttons.
    connect(FZeroReadingButton, &QPushButton::clicked, this, &TZeroPageWidget::zeroReadingClicked);
    connect(FBackButton, &QPushButton::clicked, this, &TZeroPageWidget::backClicked);
}

// ---- IZeroPageView ----

void TZeroPageWidget::SetCaption(const std::string& text) {
    FCaption->setText(Text(text));
    setWindowTitle(Text(text));
}

void TZeroPageWidget::SetGroupCaption(const std::string& text) {
    FGroup->setTitle(Text(text));
}

void TZeroPageWidget::SetMessage(const std::string& text) {
    FMessage->setText(Text(text));
}

void TZeroPageWidget::ClearGrid() {
    // clearContents deletes every item, the header-row cells included, so the page must set the
    // header cells again; the column count is kept.
    FRedByHand.clear();
    FGrid->clearContents();
    FGrid->setRowCount(TZeroPage::FirstDataRow);
}

void TZeroPageWidget::EnsureRow(int row) {
    // The grid only ever grows: asking for row 5 on a 2-row grid gives 6 rows.
    if (row >= FGrid->rowCount())
        FGrid->setRowCount(row + 1);
}

void TZeroPageWidget::SetCell(int col, int row, const std::string& text) {
    // A column outside the grid or a negative row is ignored without notice, while a row past the
    // end grows the grid.
    if (col < 0 || col >= TZeroPage::ColumnCount || row < 0)
        return;
    EnsureRow(row);
    QTableWidgetItem* item = FGrid->item(row, col);
    // Each item is created on first use and reused afterwards, so its foreground stays until
    // RecolourCells changes it.
    if (item == nullptr) {
        item = new QTableWidgetItem;
        FGrid->setItem(row, col, item);
    }
    item->setText(Text(text));
    // Every SetCell rescans the whole grid, because the callback's answer for other cells may
    // change with this value.
    RecolourCells();
}

void TZeroPageWidget::SetColumnWidth(int col, int pixels) {
    if (col < 0 || col >= TZeroPage::ColumnCount)
        return;
    // The page's estimate counts characters; the font on screen decides, or
    // "Start" shows as "St…" and values break from their units.
    int needed = 0;
    // Each item is measured in its own font and empty cells are skipped; a 40 px text needs 52 px.
    for (int row = 0; row < FGrid->rowCount(); ++row) {
        if (const QTableWidgetItem* item = FGrid->item(row, col); item && !item->text().isEmpty())
            needed = std::max(needed, QFontMetrics(item->font()).horizontalAdvance(item->text()) +
                                          CellPaddingPx);
    }
    // The column is never narrower than the page asked for: a 45 px request with a 52 px text
    // gives 52.
    FGrid->setColumnWidth(col, std::max(pixels, needed));
}

void TZeroPageWidget::ShowInstructions(const std::vector<std::string>& lines, bool visible) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << Text(line);
    // An empty list clears the text, but the visibility is still applied as given.
    FInstructions->setText(texts.join(QLatin1Char('\n')));
    FInstructions->setVisible(visible);
}

void TZeroPageWidget::SetInstructionsVisible(bool visible) {
    FInstructions->setVisible(visible);
}

void TZeroPageWidget::SetProgress(int position, int maximum) {
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range.
    FProgress->setRange(0, maximum);
    FProgress->setValue(position);
}

bool TZeroPageWidget::UsePrevZerosTicked() const {
    return FUsePrevZeros->isChecked();
}

void TZeroPageWidget::SetUsePrevZerosTick(bool ticked) {
    FUsePrevZeros->setChecked(ticked);
}

void TZeroPageWidget::EnableZeroReadingButton(bool enabled) {
    FZeroReadingButton->setEnabled(enabled);
}

void TZeroPageWidget::ShowBackButton(bool visible) {
    FBackButton->setVisible(visible);
}

// Each hook is optional; when it is unset, the call does nothing.
void TZeroPageWidget::ShowZeroPage() {
    if (OnShowZeroPage)
        OnShowZeroPage();
}

void TZeroPageWidget::HideCableProblemWindow() {
    if (OnHideCableProblemWindow)
        OnHideCableProblemWindow();
}

void TZeroPageWidget::BackToInformationPage() {
    if (OnBackToInformationPage)
        OnBackToInformationPage();
}

// ---- IZeroFileChooser ----

std::optional<std::filesystem::path>
TZeroPageWidget::ChooseFile(const std::string& title, const std::filesystem::path& startDir,
                            const std::vector<TFilter>& filters) {
    // Each filter becomes "Description (patterns)", and the filters are joined with ";;" as
    // QFileDialog expects.
    QStringList filterTexts;
    for (const TFilter& filter : filters)
        filterTexts << Text(filter.Description) + QStringLiteral(" (") +
                           FilterPatterns(filter.Pattern) + QLatin1Char(')');
    const QString chosen = QFileDialog::getOpenFileName(this, Text(title), Text(startDir.string()),
                                                        filterTexts.join(QStringLiteral(";;")));
    // A cancelled dialog returns an empty string, which gives no path.
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

// ---- Logger link ----

void TZeroPageWidget::AppendZeroReadingText(const std::string& line) {
    // Each call adds one paragraph, and older lines fall away past the block limit.
    FZeroReadingText->appendPlainText(Text(line));
}

void TZeroPageWidget::ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                                          const std::string& comPort) {
    FDetectionLabels[0]->setText(Text(baudrate));
    FDetectionLabels[1]->setText(Text(fullScale));
    FDetectionLabels[2]->setText(Text(comPort));
}

// ---- Colours ----

void TZeroPageWidget::SetCellRed(int col, int row, bool red) {
    // The set is keyed by column and row, so marking a cell twice keeps a single entry, and
    // clearing an unmarked cell changes nothing.
    if (red)
        FRedByHand.insert({col, row});
    else
        FRedByHand.erase({col, row});
    RecolourCells();
}

bool TZeroPageWidget::CellWanted(int col, int row) const {
    // A cell is red if either source says so; the callback can never turn a hand-set red cell
    // black.
    return FRedByHand.count({col, row}) > 0 || (IsCellRed && IsCellRed(col, row));
}

void TZeroPageWidget::RecolourCells() {
    // Only cells that have an item are visited; empty cells have nothing to colour.
    for (int row = 0; row < FGrid->rowCount(); ++row) {
        for (int col = 0; col < FGrid->columnCount(); ++col) {
            QTableWidgetItem* item = FGrid->item(row, col);
            if (item == nullptr)
                continue;
            const QColor colour = CellWanted(col, row) ? QColor(Qt::red) : QColor(Qt::black);
            // The foreground is written only when it differs, so unchanged cells raise no
            // item-change notification.
            if (item->foreground().color() != colour)
                item->setForeground(colour);
        }
    }
}

void TZeroPageWidget::ShowUsePrevZerosPanel(bool visible) {
    FUsePrevZerosPanel->setVisible(visible);
}

// ---- Read back ----

QString TZeroPageWidget::CellText(int col, int row) const {
    const QTableWidgetItem* item = FGrid->item(row, col);
    // A cell without an item reads as empty text.
    return item != nullptr ? item->text() : QString();
}

bool TZeroPageWidget::CellDrawnRed(int col, int row) const {
    const QTableWidgetItem* item = FGrid->item(row, col);
    // A cell without an item reads as not red.
    return item != nullptr && item->foreground().color() == QColor(Qt::red);
}

QString TZeroPageWidget::Caption() const {
    return FCaption->text();
}

QString TZeroPageWidget::Message() const {
    return FMessage->text();
}

QString TZeroPageWidget::Instructions() const {
    return FInstructions->text();
}

bool TZeroPageWidget::InstructionsVisible() const {
    // isHidden reports the label's own hidden flag, so the answer holds even while the page itself
    // is not on screen.
    return !FInstructions->isHidden();
}

int TZeroPageWidget::ProgressValue() const {
    return FProgress->value();
}

int TZeroPageWidget::ProgressMaximum() const {
    return FProgress->maximum();
}

QString TZeroPageWidget::ZeroReadingText() const {
    return FZeroReadingText->toPlainText();
}

QString TZeroPageWidget::DetectionLabelText(int index) const {
    // An index outside the three labels gives an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= FDetectionLabels.size())
        return {};
    return FDetectionLabels[static_cast<std::size_t>(index)]->text();
}

} // namespace terravox
