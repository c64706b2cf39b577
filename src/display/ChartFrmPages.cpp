/*
 * Builds the widgets of the sounding window's three tabs and places them on the cone and
 * magnetometer pages. BuildChartPage creates one column per chart (chart, caption panel, value
 * row) and a fixed-height bottom panel. Nothing in the chart area is laid out automatically:
 * PlaceChartPage later sets each widget's geometry from the pixel columns and BottomPanelLayout.
 * It must therefore run after building, once the chart area and bottom panel have their sizes. The
 * cone page takes the first five charts and the magnetometer page the rest. The dissipation page
 * is one chart plus status bars whose labels are reached by bar and panel index.
 */
#include "display/ChartFrmPages.h"
#include "display/QtText.h"

#include "base/Translate.h"
#include "display/AnalogMeter.h"
#include "display/CompassChart.h"
#include "display/DepthChart.h"
#include "display/DissipationChart.h"
#include "display/Fonts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>

#include <algorithm>

namespace terravox {

namespace {

// The fixed height of each page's bottom panel, and so the H that BottomPanelLayout works with,
// less any contents margins.
constexpr int BottomPanelHeight = 150;

// A sunken, framed, centred label. The background is filled so that colours set later on the label
// show.
QLabel* MakePanel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    return label;
}

// A read-only 4×2 table. The label column is fitted to its text, the value column stretches, and
// all four rows share the height. Each value cell gets an empty item, so later code can set its
// text without creating items.
QTableWidget* MakeGrid(QWidget* parent, const char* name,
                       const std::array<const char*, 4>& labels) {
    auto* grid = new QTableWidget(4, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setFont(CalibriFont(10));
    for (int row = 0; row < 4; ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(Text(labels[static_cast<std::size_t>(row)])));
        grid->setItem(row, 1, new QTableWidgetItem());
    }
    grid->resizeColumnToContents(0);
    return grid;
}

QVBoxLayout* MakePageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The buttons in a chart's left corners get a margin of their own, so they
// never cover the depth numbers beside the plot.
void ReserveButtonColumn(TDepthChart& chart, const std::vector<QToolButton*>& buttons) {
    // Raises the left margin to the widest button's hint plus 4 pixels, but never lowers it.
    // Calling it again with more buttons, as BuildConePage does for qc, only widens the margin.
    int width = 0;
    for (const QToolButton* button : buttons)
        width = std::max(width, button->sizeHint().width());
    QMargins margins = chart.chart()->margins();
    margins.setLeft(std::max(margins.left(), width + 4));
    chart.chart()->setMargins(margins);
}

QRect ToQRect(const TLayoutRect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

} // namespace

// charts must not be empty (front() is used for the menu button), and names.Captions and
// names.Values need an entry for each chart. The columns are children of ChartArea with no layout,
// so they stay unplaced until PlaceChartPage runs.
void BuildChartPage(QWidget& page, const std::vector<TDepthChart*>& charts,
                    const TChartPageNames& names, TChartPageWidgets& widgets) {
    widgets.Page = &page;
    widgets.ChartArea = new QWidget(&page);
    widgets.Bottom = new QWidget(&page);
    widgets.Bottom->setFixedHeight(BottomPanelHeight);

    for (std::size_t i = 0; i < charts.size(); ++i) {
        auto* column = new QWidget(widgets.ChartArea);
        QVBoxLayout* layout = MakePageLayout(column);
        // Reparenting moves each chart into its own column widget, which from then on owns it.
        charts[i]->setParent(column);
        layout->addWidget(charts[i], 1);
        QLabel* caption = MakePanel(column, names.Captions[i]);
        caption->setFont(CalibriFont(12));
        caption->setFixedHeight(26);
        layout->addWidget(caption);
        auto* valueRow = new QWidget(column);
        valueRow->setFixedHeight(36);
        auto* valueLayout = new QHBoxLayout(valueRow);
        valueLayout->setContentsMargins(0, 0, 0, 0);
        valueLayout->setSpacing(2);
        QLabel* value = MakePanel(valueRow, names.Values[i]);
        value->setFont(CalibriFont(14));
        valueLayout->addWidget(value, 1);
        layout->addWidget(valueRow);
        widgets.Columns.push_back(column);
        widgets.Captions.push_back(caption);
        widgets.Values.push_back(value);
    }

    QWidget* bottom = widgets.Bottom;
    widgets.Length = MakePanel(bottom, names.Length);
    widgets.Speed = MakePanel(bottom, names.Speed);
    widgets.Third = MakePanel(bottom, names.Third);
    widgets.Third->setFont(CalibriFont(14));
    widgets.Grid1 = MakeGrid(bottom, names.Grid1,
                             {"Project name:", "Location:", "CPT test no.:", "CPT according to:"});
    widgets.Grid2 = MakeGrid(
        bottom, names.Grid2,
        {"Connected instrument:", "Date of last calibration:", "Date & time:", "Start time CPT:"});
    // The conductivity module's link: a round lamp, shown only for a test
    // that uses the module.
    widgets.ModuleIndicator = new QLabel(bottom);
    widgets.ModuleIndicator->setObjectName(QStringLiteral("ModuleIndicator"));
    widgets.ModuleIndicator->setFixedSize(16, 16);
    widgets.ModuleIndicator->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 8px;")
            .arg(bottom->palette().color(QPalette::Button).name()));
    widgets.ModuleIndicator->hide();
    widgets.Compass = MakeInclinationCompass(bottom);
    widgets.Compass->setObjectName(QString::fromLatin1(names.Compass));
    widgets.Dial = MakeSpeedDial(bottom);
    widgets.Dial->setObjectName(QString::fromLatin1(names.Dial));

    // Sits on the first chart's top-left corner. The reserved margin keeps it clear of that
    // chart's depth numbers.
    auto* menuButton = new QToolButton(charts.front());
    menuButton->setObjectName(QStringLiteral("MenuButton"));
    menuButton->setText(QStringLiteral("\u2261"));
    menuButton->setAutoRaise(true);
    menuButton->move(2, 2);
    widgets.MenuButton = menuButton;
    ReserveButtonColumn(*charts.front(), {menuButton});
}

void PlaceChartPage(TChartPageWidgets& widgets, const std::vector<TLayoutColumn>& columns,
                    int fontPoints, bool shareRoom) {
    // Each column takes the chart area's current height, so the area must already be sized.
    const int areaHeight = widgets.ChartArea->height();
    // Stops at the shorter of the two lists, so extra layout columns or extra column widgets are
    // ignored.
    for (std::size_t i = 0; i < columns.size() && i < widgets.Columns.size(); ++i) {
        QWidget* column = widgets.Columns[i];
        column->setGeometry(columns[i].Left, 0, columns[i].Width, areaHeight);
        column->setHidden(!columns[i].Visible);
    }
    const TLayoutColumn none{0, 0, false};
    // Missing columns count as hidden for the bottom layout, so a page with fewer than three
    // columns still gets a layout.
    const auto at = [&columns, &none](std::size_t i) -> const TLayoutColumn& {
        return i < columns.size() ? columns[i] : none;
    };
    const QRect client = widgets.Bottom->contentsRect();
    const TBottomPanelLayout bottom =
        BottomPanelLayout(at(0), at(1), at(2), client.width(), client.height(), shareRoom);
    widgets.Compass->setGeometry(ToQRect(bottom.Compass));
    widgets.Dial->setGeometry(ToQRect(bottom.Dial));
    widgets.Length->setGeometry(ToQRect(bottom.LengthPanel));
    widgets.Speed->setGeometry(ToQRect(bottom.SpeedPanel));
    widgets.Third->setGeometry(ToQRect(bottom.ThirdPanel));
    widgets.Grid1->setGeometry(ToQRect(bottom.Grid1));
    widgets.Grid2->setGeometry(ToQRect(bottom.Grid2));
    widgets.ModuleIndicator->setGeometry(ToQRect(bottom.ModuleIndicator));
    // The length and speed fonts are set on each placement, so a width change can switch them
    // between 14 and 18 points.
    const QFont font = CalibriFont(fontPoints);
    widgets.Length->setFont(font);
    widgets.Speed->setFont(font);
}

void TChartFrm::BuildConePage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = MakePageLayout(page);
    FCone = std::make_unique<TConePageWidgets>();
    const TChartPageNames names{
        {"QcStrPanel", "FsStrPanel", "UStrPanel", "RfStrPanel", "IResStrPanel"},
        {"QcValuePanel", "FsValuePanel", "UValuePanel", "RfValuePanel", "IresValuePanel"},
        "CPTLengthPanel",
        "VelocityPanel",
        "TemperaturePanel",
        "CPTInfo1StringGrid",
        "CPTInfo2StringGrid",
        "XYCompassChart",
        "VelocityAnalogMeter"};
    // Takes FCharts[0..4], in TConeColumn order, so FCharts[0] is the qc chart used below.
    BuildChartPage(*page, {FCharts.begin(), FCharts.begin() + 5}, names, *FCone);
    layout->addWidget(FCone->ChartArea, 1);
    layout->addWidget(FCone->Bottom);

    TDepthChart* qc = FCharts[0];
    auto* save = new QPushButton(Text("Save current"));
    save->setObjectName(QStringLiteral("SaveCurrentButton"));
    save->setToolTip(Text("Here you can save the current value when you hit an obstacle"));
    // The button joins the value row's layout beside the qc value panel; Values[0]'s parent is the
    // row BuildChartPage made.
    FCone->Values[0]->parentWidget()->layout()->addWidget(save);
    connect(save, &QPushButton::clicked, this, &TChartFrm::saveCurrentClicked);
    FCone->SaveCurrent = save;

    FCone->ScrollUp = new QToolButton(qc);
    FCone->ScrollUp->setObjectName(QStringLiteral("ScrollUpButton"));
    FCone->ScrollUp->setArrowType(Qt::UpArrow);
    // Up scrolls by −1 and down by +1 in ScrollVertical's units.
    connect(FCone->ScrollUp, &QToolButton::clicked, this, [this] { ScrollVertical(-1.0); });
    FCone->ScrollDown = new QToolButton(qc);
    FCone->ScrollDown->setObjectName(QStringLiteral("ScrollDownButton"));
    FCone->ScrollDown->setArrowType(Qt::DownArrow);
    connect(FCone->ScrollDown, &QToolButton::clicked, this, [this] { ScrollVertical(1.0); });
    // Called again now that the scroll buttons exist, so the margin fits the widest of all three
    // buttons.
    ReserveButtonColumn(*qc, {FCone->MenuButton, FCone->ScrollUp, FCone->ScrollDown});
    FCone->DepthSimulation = new QCheckBox(Text("Depth simulation"), qc);
    FCone->DepthSimulation->setObjectName(QStringLiteral("DepthSimulationCheckBox"));
    qc->installEventFilter(this);

    FPageControl->addTab(page, Text("Cone"));
}

void TChartFrm::BuildMagPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = MakePageLayout(page);
    FMag = std::make_unique<TMagPageWidgets>();

    // The logger strip and the label below sit above the chart area and start hidden.
    FMag->LoggerDataPanel = new QWidget(page);
    FMag->LoggerDataPanel->setObjectName(QStringLiteral("LoggerDataPanel"));
    auto* strip = new QHBoxLayout(FMag->LoggerDataPanel);
    strip->setContentsMargins(2, 2, 2, 2);
    FMag->ContinueButton = new QPushButton(QStringLiteral("ST"));
    FMag->ContinueButton->setFixedWidth(32);
    FMag->LoggerLine = new QLineEdit;
    FMag->LoggerLine->setReadOnly(true);
    FMag->LoggerLine->setFont(CalibriFont(16));
    FMag->StopButton = new QPushButton(QStringLiteral("SP"));
    FMag->StopButton->setFixedWidth(32);
    strip->addWidget(FMag->ContinueButton);
    strip->addWidget(FMag->LoggerLine, 1);
    strip->addWidget(FMag->StopButton);
    FMag->LoggerDataPanel->hide();
    connect(FMag->ContinueButton, &QPushButton::clicked, this, &TChartFrm::loggerContinueClicked);
    connect(FMag->StopButton, &QPushButton::clicked, this, &TChartFrm::loggerStopClicked);
    layout->addWidget(FMag->LoggerDataPanel);

    FMag->DepthSimulationLabel = new QLabel(Text("Diepte simulatie staat aan!"), page);
    FMag->DepthSimulationLabel->setObjectName(QStringLiteral("DepthSimulationLabel"));
    FMag->DepthSimulationLabel->setStyleSheet(QStringLiteral("color: red;"));
    FMag->DepthSimulationLabel->setFont(CalibriFont(14));
    FMag->DepthSimulationLabel->hide();
    layout->addWidget(FMag->DepthSimulationLabel);

    const TChartPageNames names{{"MAGXStrPanel", "MAGYStrPanel", "MAGZStrPanel"},
                                {"MagxValuePanel", "MAGYValuePanel", "MAGZValuePanel"},
                                "LengthMagPagePanel",
                                "SpeedMagPagePanel",
                                "QcValueInMagPanel",
                                "CPTInfo1PageMagStringGrid",
                                "CPTInfo2PageMagStringGrid",
                                "XYCompassMagPageChart",
                                "VelocityMagPageAnalogMeter"};
    // Takes the charts after the first five, so FCharts needs more than five entries for this page
    // to get any columns.
    BuildChartPage(*page, {FCharts.begin() + 5, FCharts.end()}, names, *FMag);
    layout->addWidget(FMag->ChartArea, 1);
    layout->addWidget(FMag->Bottom);
    FPageControl->addTab(page, Text("Magnetometer"));
}

void TChartFrm::BuildDissipationPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = MakePageLayout(page);
    FPPChart = new TDissipationChart(page);
    FPPChart->setObjectName(QStringLiteral("PPChart"));
    layout->addWidget(FPPChart, 1);
    // One status bar per FPPPanels row. Each bar holds DissipationPanelCounts[bar] labels of equal
    // stretch, stored in FPPPanels for access by index.
    for (std::size_t bar = 0; bar < FPPPanels.size(); ++bar) {
        auto* statusBar = new QStatusBar(page);
        statusBar->setObjectName(QStringLiteral("PPDStatusBar%1").arg(bar + 1));
        statusBar->setSizeGripEnabled(false);
        statusBar->setFont(CalibriFont(14));
        for (int panel = 0; panel < DissipationPanelCounts[bar]; ++panel) {
            QLabel*& label = FPPPanels[bar][static_cast<std::size_t>(panel)];
            label = new QLabel(statusBar);
            label->setFont(CalibriFont(14));
            statusBar->addWidget(label, 1);
        }
        layout->addWidget(statusBar);
    }
    // The chart reports its U0, Umax and Umin on the value bar, the second one.
    connect(FPPChart, &TDissipationChart::panelText, this,
            [this](int panel, const QString& text) { SetDissipationPanelText(1, panel, text); });
    FPageControl->addTab(page, Text("Dissipation test"));
}

namespace {

// Only bars 0 and 1 are accepted, whatever the size of FPPPanels.
bool IsDissipationPanel(int bar, int panel) {
    return bar >= 0 && bar < 2 && panel >= 0 &&
           panel < TChartFrm::DissipationPanelCounts[static_cast<std::size_t>(bar)];
}

// Where the test's panels are: {bar, panel}, in the order of TDissipationPanel.
constexpr std::array<std::array<int, 2>, EnumCount<TDissipationPanel>> DissipationPanelPlaces = {{
    {0, 0}, // Cone
    {0, 1}, // PPD
    {0, 2}, // Project number
    {0, 3}, // CPT file
    {0, 4}, // Depth
    {0, 5}, // Time
    {1, 0}, // Ubegin
    {1, 1}, // U2
    {1, 2}, // qc
    {1, 6}, // U [%]
}};

} // namespace

// An out-of-range bar or panel is ignored without error.
void TChartFrm::SetDissipationPanelText(int bar, int panel, const QString& text) {
    if (IsDissipationPanel(bar, panel))
        FPPPanels[static_cast<std::size_t>(bar)][static_cast<std::size_t>(panel)]->setText(text);
}

// An out-of-range bar or panel gives an empty string.
QString TChartFrm::DissipationPanelText(int bar, int panel) const {
    if (IsDissipationPanel(bar, panel))
        return FPPPanels[static_cast<std::size_t>(bar)][static_cast<std::size_t>(panel)]->text();
    return {};
}

// Also resets the chart's FirtsUValue flag and calls Viewqc_ppd(true), then empties every label on
// both bars.
void TChartFrm::ClearPPDChart() {
    FPPChart->ClearPPDChart();
    FPPChart->FirtsUValue = true;
    FPPChart->Viewqc_ppd(true);
    for (std::size_t bar = 0; bar < FPPPanels.size(); ++bar)
        for (int panel = 0; panel < DissipationPanelCounts[bar]; ++panel)
            FPPPanels[bar][static_cast<std::size_t>(panel)]->clear();
}

void TChartFrm::AddPP_qcPoint(double Sec, double UValue, double qc, double u0Depth) {
    FPPChart->AddPP_qcPoint(Sec, UValue, qc, u0Depth);
}

// Maps the panel to its {bar, index} place. U [%], for example, goes to bar 1 panel 6, and it is
// written only when DissipationPanelCounts[1] is above 6.
void TChartFrm::SetDissipationPanel(TDissipationPanel panel, const std::string& text) {
    const auto& [bar, index] = DissipationPanelPlaces[static_cast<std::size_t>(panel)];
    SetDissipationPanelText(bar, index, QString::fromStdString(text));
}

// Uses the enum's value as the tab index, so it matches only while the tabs are added in the
// enum's order.
void TChartFrm::ShowDissipationTab(bool visible) {
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpDissipation), visible);
}

} // namespace terravox
