/*
 * Builds the sounding window as a tab widget whose tab indices are the TChartPage values: cone
 * charts, two hidden placeholders, zero values, test information, dissipation and magnetometer
 * pages. The eight depth charts are made once in TDepthChartId order and shared with a cone group
 * (first five) and a magnetometer group (last three), which a 200 ms timer keeps centring.
 * Resizes, shows and tab switches all pass through FormResize, which lays out both chart pages for
 * the current width. The accessors expose the page widgets, and closing goes through CanClose and
 * OnClosed only for the running test's window.
 */
#include "display/ChartFrm.h"
#include "display/QtText.h"

#include "base/Translate.h"
#include "display/AnalogMeter.h"
#include "display/ChartFrmPages.h"
#include "display/ChartGroup.h"
#include "display/CompassChart.h"
#include "display/CptInfoPageWidget.h"
#include "display/DepthChart.h"
#include "display/DissipationChart.h"
#include "display/ZeroPageWidget.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeTypes.h"
#include "model/ProcessContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace terravox {

namespace {

// Indexed like TDepthChartId. Each chart gets the matching object name, so it can be found by
// name.
constexpr std::array<const char*, 8> ChartNames{"qcChart",   "fsChart",   "UChart",    "RfChart",
                                                "IResChart", "MagXChart", "MagYChart", "MagZChart"};

constexpr std::size_t Index(TDepthChartId id) {
    return static_cast<std::size_t>(id);
}
// Period of the magnetometer centring tick, in milliseconds.
constexpr int MagChartTimerInterval = 200;
// Width in pixels the qc caption takes after a mouse press on a first caption.
constexpr int WidenedCaptionWidth = 250;

} // namespace

// FSounding exists before FormCreate runs, because the timer tick set up there dereferences it.
TChartFrm::TChartFrm(TProcessContext& context, TAppSettings& settings, QWidget* parent)
    : QWidget(parent), FContext(context), FSettings(settings),
      FSounding(std::make_unique<TCpt>(context)) {
    FormCreate();
}

TChartFrm::~TChartFrm() {
    // The charts' series are referred to by the sounding's signals; drop the
    // references before the children go.
    for (const auto& signal : FSounding->SignalList())
        signal->SetPointseries(nullptr);
    // The chart groups watch every chart's events and look at all the charts
    // for each one; the charts are deleted one by one (a focused or hovered
    // chart still hears of it), so the groups go before them.
    FMagChartTimer->stop();
    // The timer was stopped first because its tick calls FMagCharts. The groups are this window's
    // children, and deleting them here takes them out of its child list before the charts are
    // destroyed.
    delete FConeCharts;
    FConeCharts = nullptr;
    delete FMagCharts;
    FMagCharts = nullptr;
}

// Tabs are added in TChartPage order, since ShowPage and ActivePage cast between the enum and the
// tab index. Inserting or reordering a tab shifts every page after it.
void TChartFrm::FormCreate() {
    setObjectName(QStringLiteral("ChartFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    FPageControl->setTabPosition(QTabWidget::West);
    layout->addWidget(FPageControl);

    // FCharts[i], ChartNames[i] and the id always agree. Indices 0 to 4 are the cone charts and 5
    // to 7 the magnetometer charts, as the groups below expect.
    for (std::size_t i = 0; i < FCharts.size(); ++i) {
        FCharts[i] = new TDepthChart(static_cast<TDepthChartId>(i), this);
        FCharts[i]->setObjectName(QString::fromLatin1(ChartNames[i]));
        // The cone charts carry their caption in the panel under them.
        if (i < 5)
            FCharts[i]->chart()->setTitle(QString());
    }

    DepthInterval = FSettings.DepthInterval;
    BuildConePage();
    FPageControl->addTab(new QWidget, QStringLiteral("2"));
    FZeroPage = new TZeroPageWidget;
    FPageControl->addTab(FZeroPage, Text("Zero Values"));
    FInfoPage = new TCptInfoPageWidget;
    FPageControl->addTab(FInfoPage, Text("CPT Info"));
    BuildDissipationPage();
    FPageControl->addTab(new QWidget, Text("Instrument Library"));
    BuildMagPage();
    // The two empty pages are kept for their numbers only.
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpSecondChart), false);
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpInstrumentLibrary), false);
    // A new window shows its tabs once it knows its sounding (ViewTabs).
    FPageControl->tabBar()->hide();

    // Both groups get their charts in id order, after the pages exist.
    FConeCharts =
        new TConeChartGroup({FCharts[0], FCharts[1], FCharts[2], FCharts[3], FCharts[4]}, this);
    FMagCharts = new TMagChartGroup({FCharts[5], FCharts[6], FCharts[7]}, this);
    FMagCharts->mag_FS_Cnst = 5.0;

    // FPPChart, FCone and FMag are dereferenced from here on, so the page builders above must have
    // run first.
    FPPChart->MaxValueU = 0.0;
    FPPChart->MinValueU = 0.0;
    FInfoPage->SetGpsLabels(QString(), QString());
    // The zero page switches pages through these callbacks rather than reaching into the tab
    // widget.
    FZeroPage->OnShowZeroPage = [this] { ShowPage(TChartPage::cpZeroValues); };
    FZeroPage->OnBackToInformationPage = [this] { ShowPage(TChartPage::cpCptInfo); };
    // The zero page names the cone and the step, the information page the
    // sounding file to be; the window's caption carries what the shown page says.
    connect(FZeroPage, &QWidget::windowTitleChanged, this,
            [this](const QString& caption) { setWindowTitle(caption); });
    // The information page's title is taken only while that page is on top. ShowPage restores it
    // when the user comes back from the zero page.
    connect(FInfoPage, &QWidget::windowTitleChanged, this, [this](const QString& caption) {
        if (ActivePage() == TChartPage::cpCptInfo)
            setWindowTitle(caption);
    });
    FCone->DepthSimulation->setVisible(FSettings.DepthSimulationFunction);

    // Caption presses widen the qc caption. Resizes of the qc chart re-place its overlay buttons.
    FCone->Captions[0]->installEventFilter(this);
    FMag->Captions[0]->installEventFilter(this);
    FCharts[0]->installEventFilter(this);

    // Runs from creation on, before any sounding is known.
    FMagChartTimer = new QTimer(this);
    FMagChartTimer->setInterval(MagChartTimerInterval);
    connect(FMagChartTimer, &QTimer::timeout, this,
            [this] { FMagCharts->MagChartTimerTick(*FSounding); });
    FMagChartTimer->start();

    BuildPopupMenu();
    // Both pages' menu buttons open the same popup at the cursor.
    connect(FCone->MenuButton, &QToolButton::clicked, this, &TChartFrm::ShowPopupMenuAtCursor);
    connect(FMag->MenuButton, &QToolButton::clicked, this, &TChartFrm::ShowPopupMenuAtCursor);
    // A tab switch relays both pages, because a page that was hidden kept its old size.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this](int) { FormResize(); });
}

// Called once, on the first show. It clears the zero page's previous-zeros tick and rewrites the
// information fields only when their pore-pressure choice differs from the setting.
void TChartFrm::FormShow() {
    FZeroPage->SetUsePrevZerosTick(false);
    TCptInfoFields fields = FInfoPage->Fields();
    if (fields.UsePorePressure != FSettings.Use_U_if_pressent) {
        fields.UsePorePressure = FSettings.Use_U_if_pressent;
        FInfoPage->ShowFields(fields);
    }
}

TCpt& TChartFrm::ASounding() {
    return *FSounding;
}
const TCpt& TChartFrm::ASounding() const {
    return *FSounding;
}

QTabWidget& TChartFrm::PageControl() {
    return *FPageControl;
}

// Works by index, so the page must be a valid TChartPage.
void TChartFrm::ShowPage(TChartPage page) {
    // A dissipation test started anyway brings its page back.
    if (page == TChartPage::cpDissipation)
        FPageControl->setTabVisible(static_cast<int>(page), true);
    FPageControl->setCurrentIndex(static_cast<int>(page));
    // Back from the zero page the window shows the information page's title again.
    if (page == TChartPage::cpCptInfo && !FInfoPage->windowTitle().isEmpty())
        setWindowTitle(FInfoPage->windowTitle());
}

TChartPage TChartFrm::ActivePage() const {
    return static_cast<TChartPage>(FPageControl->currentIndex());
}

TCptInfoPageWidget& TChartFrm::InfoPage() {
    return *FInfoPage;
}
TZeroPageWidget& TChartFrm::ZeroPage() {
    return *FZeroPage;
}
TDepthChart& TChartFrm::Chart(TDepthChartId id) {
    return *FCharts[Index(id)];
}
TDissipationChart& TChartFrm::PPChart() {
    return *FPPChart;
}
TConeChartGroup& TChartFrm::ConeCharts() {
    return *FConeCharts;
}
TMagChartGroup& TChartFrm::MagCharts() {
    return *FMagCharts;
}
TAnalogMeter& TChartFrm::VelocityAnalogMeter() {
    return *FCone->Dial;
}
TAnalogMeter& TChartFrm::VelocityMagPageAnalogMeter() {
    return *FMag->Dial;
}
TCompassChart& TChartFrm::XYCompassChart() {
    return *FCone->Compass;
}
TCompassChart& TChartFrm::XYCompassMagPageChart() {
    return *FMag->Compass;
}
QTimer& TChartFrm::MagChartTimer() {
    return *FMagChartTimer;
}
QPushButton& TChartFrm::SaveCurrentButton() const {
    return *FCone->SaveCurrent;
}

// Only hides the close actions. Passing false later does not show them again.
void TChartFrm::SetActiveCPT(bool Value) {
    FActiveCPT = Value;
    if (Value) {
        FCloseAction->setVisible(false);
        FCloseAllAction->setVisible(false);
    }
}

// Info and zero pages stay hidden here either way. The dissipation tab is shown exactly when the
// others are not.
void TChartFrm::ViewTabs(bool Enable) {
    FPageControl->tabBar()->setVisible(Enable);
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpCone), Enable);
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpMagnetometer), Enable);
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpCptInfo), false);
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpZeroValues), false);
    // The tabs show only for magnetometer, conductivity and gamma soundings,
    // which have no dissipation test.
    FPageControl->setTabVisible(static_cast<int>(TChartPage::cpDissipation), !Enable);
    // OnlyModule on the signal list decides whether the magnetometer page or the cone page comes
    // up first.
    ShowPage(OnlyModule(FSounding->SignalList()) ? TChartPage::cpMagnetometer : TChartPage::cpCone);
}

// Activating the window's layout first gives the tab widget its final size before the pages
// measure their widths.
void TChartFrm::FormResize() {
    if (layout() != nullptr)
        layout()->activate();
    LayoutConePage();
    LayoutMagPage();
}

namespace {

// A page that is not on top keeps its old size until shown; give it the
// current page's so both are laid out for the present width.
void MatchCurrentPage(QTabWidget& pages, QWidget& page) {
    QWidget* current = pages.currentWidget();
    if (current != nullptr && current != &page && page.size() != current->size())
        page.setGeometry(current->geometry());
    if (QLayout* layout = page.layout()) {
        // Invalidate then activate forces the layout to recompute at the new geometry, even when
        // the page's size did not change.
        layout->invalidate();
        layout->activate();
    }
}

} // namespace

void TChartFrm::LayoutConePage() {
    MatchCurrentPage(*FPageControl, *FCone->Page);
    // The columns follow the page width, while the length and speed font follows the whole
    // window's width.
    const int W = FCone->Page->width();
    const TConeColumns columns =
        ConeColumnLayout(GetConeLayoutCase(FMechanical, U_pressent), W, FInclination);
    PlaceChartPage(*FCone, {columns.begin(), columns.end()}, LengthSpeedFontPoints(width()));
    PlaceQcChartButtons();
}

void TChartFrm::PlaceQcChartButtons() {
    TDepthChart* qc = FCharts[0];
    // Fixed pixel offsets inside the qc chart. ScrollDown keeps 2 pixels from the bottom: for a
    // chart 400 high and a button hint 20 high, y = 400 − 20 − 2 = 378.
    FCone->ScrollUp->move(2, 28);
    FCone->ScrollDown->move(2, qc->height() - FCone->ScrollDown->sizeHint().height() - 2);
    FCone->DepthSimulation->move(30, 4);
}

void TChartFrm::LayoutMagPage() {
    MatchCurrentPage(*FPageControl, *FMag->Page);
    const int W = FMag->Page->width();
    const TMagColumns columns = MagColumnLayout(FMagLayout, W);
    PlaceChartPage(*FMag, {columns.begin(), columns.end()}, LengthSpeedFontPoints(width()),
                   FMagLayout == TMagLayoutCase::mlConductivity);
}

int TChartFrm::LengthSpeedFontSize() const {
    return FCone->Length->font().pointSize();
}

QString TChartFrm::LengthText() const {
    return FCone->Length->text();
}
QString TChartFrm::SpeedText() const {
    return FCone->Speed->text();
}

// Ids 0 to 4 map to the cone captions, the rest to the magnetometer captions at i − 5. For
// example, MagYChart (6) gives FMag->Captions[1].
QLabel& TChartFrm::CaptionPanel(TDepthChartId id) const {
    const std::size_t i = Index(id);
    return i < 5 ? *FCone->Captions[i] : *FMag->Captions[i - 5];
}

QString TChartFrm::CaptionText(TDepthChartId id) const {
    return CaptionPanel(id).text();
}

QString TChartFrm::MagTabCaption() const {
    return FPageControl->tabText(static_cast<int>(TChartPage::cpMagnetometer));
}

QString TChartFrm::GridText(int grid, int col, int row) const {
    // Any grid number other than 1 or 2 gives an empty string.
    const QTableWidget* table = grid == 1 ? FCone->Grid1 : grid == 2 ? FCone->Grid2 : nullptr;
    if (table == nullptr)
        return {};
    // QTableWidget::item takes row first. An empty cell gives an empty string.
    const QTableWidgetItem* item = table->item(row, col);
    return item != nullptr ? item->text() : QString();
}

namespace {

QWidget* ColumnOf(const std::vector<QWidget*>& cone, const std::vector<QWidget*>& mag,
                  TDepthChartId id) {
    const std::size_t i = Index(id);
    return i < 5 ? cone[i] : mag[i - 5];
}

} // namespace

// A column laid out with zero width counts as not visible even when it is not hidden.
bool TChartFrm::ColumnVisible(TDepthChartId id) const {
    const QWidget* column = ColumnOf(FCone->Columns, FMag->Columns, id);
    return !column->isHidden() && column->width() > 0;
}

QRect TChartFrm::ColumnGeometry(TDepthChartId id) const {
    return ColumnOf(FCone->Columns, FMag->Columns, id)->geometry();
}

// Only the cone charts scroll. The magnetometer charts are untouched.
void TChartFrm::ScrollVertical(double Value) {
    FConeCharts->ScrollVertical(Value);
}

void TChartFrm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TChartFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FShown makes FormShow run on the first show only, while every show still relays the pages.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    FormResize();
}

void TChartFrm::closeEvent(QCloseEvent* event) {
    // A close is refused only for the running test's window, when it is not forced and CanClose is
    // set and answers false. A plain window always closes.
    if (FActiveCPT && !FForceClose && CanClose && !CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // OnClosed runs only for the running test's window.
    if (FActiveCPT && OnClosed)
        OnClosed();
}

bool TChartFrm::eventFilter(QObject* watched, QEvent* event) {
    // A press on the first caption of either page widens the cone page's first caption.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == FCone->Captions[0] || watched == FMag->Captions[0])) {
        QLabel* caption = FCone->Captions[0];
        // Widened, it keeps to the column's left edge.
        caption->parentWidget()->layout()->setAlignment(caption, Qt::AlignLeft);
        caption->setFixedWidth(WidenedCaptionWidth);
    } else if (event->type() == QEvent::Resize && watched == FCharts[0]) {
        PlaceQcChartButtons();
    }
    // Events are always passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

} // namespace terravox
