// The sounding window's popup menu, printing, and the handle through which
// the sounding procedure reaches the window of the running test.

#include "display/CalibrationProgress.h"
#include "display/ChartFrm.h"
#include "display/QtText.h"

#include "base/Translate.h"
#include "display/ChartGroup.h"
#include "display/CptInfoPageWidget.h"
#include "display/ZeroPageWidget.h"
#include "model/AppSettings.h"

#include <QActionGroup>
#include <QCursor>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

namespace terravox {

namespace {

// Position in this list is the slot in FIntervalActions.
constexpr std::array<int, 7> IntervalMetres{1, 5, 10, 15, 20, 25, 50};

// Returns the list's size (7) for a value not in the list. Callers must check the index before
// using it as a slot.
std::size_t IntervalIndex(int metres) {
    for (std::size_t i = 0; i < IntervalMetres.size(); ++i)
        if (IntervalMetres[i] == metres)
            return i;
    return IntervalMetres.size();
}

} // namespace

// 5 m is added after the page entries, so it appears lower in the menu, yet it is the entry
// checked at start. setChecked does not emit triggered, so checking it here neither changes the
// interval nor moves the axes.
void TChartFrm::BuildPopupMenu() {
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto* intervals = new QActionGroup(this);
    intervals->setExclusive(true);
    // The exclusive group unchecks the previous interval whenever another one is checked.
    auto addInterval = [this, intervals](int metres) {
        QAction* action = FPopupMenu->addAction(QStringLiteral("%1 m").arg(metres));
        action->setCheckable(true);
        intervals->addAction(action);
        FIntervalActions[IntervalIndex(metres)] = action;
        // Only a menu choice resets the depth axes and emits intervalChanged; SetInterval and the
        // Set*mInterval slots do neither.
        connect(action, &QAction::triggered, this, [this, metres] {
            SetInterval(metres);
            // As chosen from the menu the charts show the top of the new window.
            SetDepthAxes(0.0, metres);
            emit intervalChanged(metres);
        });
    };
    for (int metres : {1, 10, 15, 20, 25, 50})
        addInterval(metres);
    FPopupMenu->addAction(Text("Print chart"), this, &TChartFrm::PrintChart);
    FPopupMenu->addAction(Text("CPT Chart"), this, [this] { ShowPage(TChartPage::cpCone); });
    FPopupMenu->addAction(Text("Magnetic chart"), this,
                          [this] { ShowPage(TChartPage::cpMagnetometer); });
    addInterval(5);
    FIntervalActions[IntervalIndex(5)]->setChecked(true);

    auto* fullScales = new QActionGroup(this);
    // The actions write the magnetometer full scale directly into FMagCharts; 5 µT starts checked.
    // A QActionGroup is exclusive by default.
    for (double fs : {0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 40.0, 100.0, 250.0}) {
        QAction* action = FPopupMenu->addAction(QStringLiteral("Mag.  FS %1 uT").arg(fs));
        action->setCheckable(true);
        action->setChecked(fs == 5.0);
        fullScales->addAction(action);
        connect(action, &QAction::triggered, this, [this, fs] { FMagCharts->mag_FS_Cnst = fs; });
    }
    // Kept in the menu but not offered: the main window closes its windows.
    FCloseAction = FPopupMenu->addAction(Text("&Close"), this, [this] { close(); });
    // Does nothing when no OnCloseAll handler is set.
    FCloseAllAction = FPopupMenu->addAction(Text("Close &all"), this, [this] {
        if (OnCloseAll)
            OnCloseAll();
    });
    FCloseAction->setVisible(false);
    FCloseAllAction->setVisible(false);
}

QMenu& TChartFrm::PopupMenu() {
    return *FPopupMenu;
}

void TChartFrm::ShowPopupMenuAtCursor() {
    FPopupMenu->popup(QCursor::pos());
}

// Keeps the window's interval and the settings' interval equal. A value outside IntervalMetres is
// still stored, but no menu entry changes its check.
void TChartFrm::SetInterval(int metres) {
    DepthInterval = metres;
    FSettings.DepthInterval = metres;
    const std::size_t index = IntervalIndex(metres);
    if (index < FIntervalActions.size())
        FIntervalActions[index]->setChecked(true);
}

// Fixed-value entry points that change the interval without moving the chart axes.
void TChartFrm::Set1mInterval() {
    SetInterval(1);
}
void TChartFrm::Set5mInterval() {
    SetInterval(5);
}
void TChartFrm::Set10mInterval() {
    SetInterval(10);
}
void TChartFrm::Set15mInterval() {
    SetInterval(15);
}
void TChartFrm::Set20mInterval() {
    SetInterval(20);
}
void TChartFrm::Set25mInterval() {
    SetInterval(25);
}
void TChartFrm::Set50mInterval() {
    SetInterval(50);
}

// Scales the widget uniformly so it fits the page. A 1200×800 window on a 4000×3000 viewport gets
// min(3.33, 3.75) = 3.33. The max(…, 1) avoids dividing by a zero width or height.
bool TChartFrm::RenderToPage(QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    const double scale = std::min(static_cast<double>(page.width()) / std::max(width(), 1),
                                  static_cast<double>(page.height()) / std::max(height(), 1));
    painter.scale(scale, scale);
    // Returns painter.end()'s result; it gives false only when the painter could not begin.
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

// Prints in landscape, and only if the dialog is accepted.
void TChartFrm::PrintChart() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        RenderToPage(printer);
}

bool TChartFrm::SaveChartPdf(const QString& fileName) {
    {
        QPdfWriter writer(fileName);
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(150);
        if (!RenderToPage(writer))
            return false;
    }
    // A missing file has size 0, so this gives false both when the PDF was not written and when it
    // is empty.
    return QFileInfo(fileName).size() > 0;
}

// The procedure's view of the running test's window. The window belongs to its
// Qt parent and stays open after the test; this only refers to it.
class TSoundingWindowHandle final : public ISoundingWindow {
public:
    // FWindow is a QPointer, so it becomes null once the window is destroyed; Window() then throws
    // instead of touching the freed widget.
    TSoundingWindowHandle(TChartFrm& window, TCalibrationProgressForm* progress)
        : FWindow(&window), FProgress(progress) {}

    TCpt& ASounding() override { return Window().ASounding(); }
    ICptInfoPageView& InfoPageView() override { return Window().InfoPage(); }
    IZeroPageView& ZeroPageView() override { return Window().ZeroPage(); }
    IZeroFileChooser& ZeroFileChooser() override { return Window().ZeroPage(); }
    IDigitiserDepthView& DepthView() override { return Window(); }
    ILiveValuesView& LiveValuesView() override { return Window(); }
    IDissipationView& DissipationView() override { return Window(); }
    void SetAcquisitionMode(bool on) override { Window().SetActiveCPT(on); }
    // The title is also set on the MDI frame, when there is one, so that frame shows it.
    void SetCaption(const std::string& text) override {
        const QString caption = QString::fromStdString(text);
        Window().setWindowTitle(caption);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(Window().parentWidget()))
            frame->setWindowTitle(caption);
    }
    void ShowPage(TChartPage page) override { Window().ShowPage(page); }
    void PrepareForCone(const TCpt& sounding) override { Window().PrepareForCone(sounding); }
    void ShowClock(const std::string& text) override {
        Window().ShowClock(QString::fromStdString(text));
    }
    void HideProgressDialog() override {
        if (FProgress)
            FProgress->HideProgressDialog();
    }
    // A handle whose window is already gone does nothing here, rather than throwing as the view
    // getters do.
    void Close() override {
        TChartFrm* window = FWindow.data();
        if (window == nullptr)
            return;
        // Set before close() is called, so it is already in place when the close is handled.
        window->FForceClose = true;
        // Inside an MDI area the frame is closed and deleted along with its window; otherwise the
        // window alone is.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            frame->close();
            frame->deleteLater();
        } else {
            window->close();
            window->deleteLater();
        }
    }

private:
    // The views are only asked for while the window is open; a window that went
    // regardless is a fault of the caller, not something to draw on.
    TChartFrm& Window() {
        if (FWindow.isNull())
            throw std::logic_error("the sounding window is closed");
        return *FWindow;
    }

    QPointer<TChartFrm> FWindow;
    // Made once by the program; it outlives every sounding window.
    TCalibrationProgressForm* FProgress;
};

// The caller owns the returned handle; the window stays with its Qt parent.
std::unique_ptr<ISoundingWindow> MakeSoundingWindowHandle(TChartFrm& window,
                                                          TCalibrationProgressForm* progress) {
    return std::make_unique<TSoundingWindowHandle>(window, progress);
}

} // namespace terravox
