/*
 * Shows a TInstrumentLibrary as two check-box lists (cones and module), a panel text and a channel
 * table, all refilled from the library. LoadInstrumentsForm has the library reload, fills both
 * lists, the table and the panel, then watches the library folder and all its subfolders. Any
 * change in them restarts a single-shot timer that reruns LoadInstrumentsForm. Switching tabs
 * tells the library which page is shown before the table and panel are refilled. Ticking a row, or
 * clicking its name, sends the choice to the library; the redraw waits for the event loop.
 */
#include "app/InstrumentsForm.h"

#include "display/QtText.h"
#include "model/AppFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace terravox {

namespace {

// Each change restarts the timer, so a burst of changes less than 300 ms apart gives one reload.
constexpr int RefillDelayMs = 300;

QTableWidget* NewList(QWidget* parent, const char* name) {
    auto* list = Named(new QTableWidget(0, 3, parent), name);
    // Column 0 has no caption; it holds a check box widget rather than an item.
    list->setHorizontalHeaderLabels({QString(), Text("Name"), Text("Date")});
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

TInstrumentsForm::TInstrumentsForm(TInstrumentLibrary& library, QWidget* parent)
    : QDialog(parent), FLibrary(library), FPages(Named(new QTabWidget(this), "Pages")),
      FConeList(NewList(this, "ConeList")), FModuleList(NewList(this, "ModuleList")),
      FPanel(Named(new QLabel(this), "SelectedPanel")),
      FChannels(Named(new QTableWidget(static_cast<int>(ChannelTableRows),
                                       static_cast<int>(ChannelTableColumns), this),
                      "ChannelTable")),
      FCheckUsb(Named(new QPushButton(Text("Check USB device for calibration files"), this),
                      "CheckUsbButton")),
      FRestoreAlarms(Named(new QPushButton(Text("Restore default alarm settings"), this),
                           "RestoreAlarmsButton")),
      FClose(Named(new QPushButton(Text("Close"), this), "CloseButton")),
      FWatcher(new QFileSystemWatcher(this)), FRefill(new QTimer(this)) {
    setWindowTitle(Text("Instruments"));
    setModal(true);
    FPages->addTab(FConeList, Text("Cones"));
    FPages->addTab(FModuleList, Text("Module"));

    QStringList columns;
    for (const char* caption : ChannelTableColumnCaptions())
        columns << Text(caption);
    FChannels->setHorizontalHeaderLabels(columns);
    QStringList rows;
    for (std::size_t row = 0; row < ChannelTableRows; ++row)
        rows << QString::fromStdString(ChannelTableRowCaption(row));
    FChannels->setVerticalHeaderLabels(rows);
    FChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FChannels->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // What restoring should restore is not settled; the button is shown only.
    FRestoreAlarms->setEnabled(false);
    QFont panelFont = FPanel->font();
    panelFont.setBold(true);
    FPanel->setFont(panelFont);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FCheckUsb);
    buttons->addWidget(FRestoreAlarms);
    buttons->addStretch(1);
    buttons->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 2);
    layout->addWidget(FPanel);
    layout->addWidget(FChannels, 3);
    layout->addLayout(buttons);
    resize(900, 620);

    // Page() is read after the tab has switched, so the library is told about the new page.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int) {
        FLibrary.ShowPage(Page());
        FillTable();
        ShowPanel();
    });
    for (TInstrumentPage page : {TInstrumentPage::Cones, TInstrumentPage::Module}) {
        QTableWidget* list = page == TInstrumentPage::Cones ? FConeList : FModuleList;
        // The file name chooses its row as the check box does.
        connect(list, &QTableWidget::cellClicked, this, [this, page](int row, int column) {
            // A click on the name always passes true, so clicking an already chosen name does not
            // unchoose it.
            if (column == 1)
                RowChecked(page, row, true);
        });
    }
    connect(FCheckUsb, &QPushButton::clicked, this, [this] {
        // With OnCheckUsb unset, the button does nothing.
        if (OnCheckUsb)
            OnCheckUsb();
    });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    FRefill->setSingleShot(true);
    FRefill->setInterval(RefillDelayMs);
    connect(FRefill, &QTimer::timeout, this, [this] { LoadInstrumentsForm(); });
    // Watch replaces the watched set after each reload, so folders created since then are watched
    // as well.
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FRefill->start(); });
}

TInstrumentPage TInstrumentsForm::Page() const {
    // Tab 1 is Module; any other index, -1 included, counts as Cones.
    return FPages->currentIndex() == 1 ? TInstrumentPage::Module : TInstrumentPage::Cones;
}

QStringList TInstrumentsForm::WatchedFolders() const {
    return FWatcher->directories();
}

void TInstrumentsForm::LoadInstrumentsForm() {
    FLibrary.LoadInstrumentsForm();
    if (Page() == TInstrumentPage::Module)
        FLibrary.ShowPage(TInstrumentPage::Module);
    FillList(TInstrumentPage::Cones);
    FillList(TInstrumentPage::Module);
    FillTable();
    ShowPanel();
    Watch();
}

void TInstrumentsForm::Watch() {
    const QString root = QString::fromStdString(StoredPathToNative(FLibrary.LibraryFolder()));
    // The check skips removePaths with an empty list; the old set goes before the new one is
    // added, so no folder is watched twice.
    if (!FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    // Without a library folder nothing is watched until LoadInstrumentsForm runs again.
    if (!QDir(root).exists())
        return;
    QStringList folders{root};
    // Folders at every depth are added, without . and ..; files themselves are not watched.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    FWatcher->addPaths(folders);
}

void TInstrumentsForm::FillList(TInstrumentPage page) {
    QTableWidget* list = page == TInstrumentPage::Cones ? FConeList : FModuleList;
    const std::vector<TInstrumentRow>& rows = FLibrary.Rows(page);
    // While FFilling is set, RowChecked ignores every call.
    FFilling = true;
    // Existing rows are kept and then overwritten: setCellWidget replaces and deletes the old
    // check box, and setItem replaces the old items.
    list->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* box = new QCheckBox(list);
        box->setChecked(rows[i].Chosen);
        connect(box, &QCheckBox::toggled, this,
                [this, page, row](bool checked) { RowChecked(page, row, checked); });
        list->setCellWidget(row, 0, box);
        list->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(rows[i].Name)));
        list->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(rows[i].Date)));
        // With selection turned off, the highlight colours alone mark the chosen rows.
        const QBrush background = rows[i].Chosen ? palette().highlight() : palette().base();
        const QBrush foreground = rows[i].Chosen ? palette().highlightedText() : palette().text();
        for (int column : {1, 2}) {
            list->item(row, column)->setBackground(background);
            list->item(row, column)->setForeground(foreground);
        }
    }
    FFilling = false;
    // Each column as wide as its widest text and a margin.
    list->resizeColumnsToContents();
    // For example, a name column fitted to 140 pixels becomes 165; column 0 keeps its fitted
    // width.
    for (int column = 1; column < 3; ++column)
        list->setColumnWidth(column, list->columnWidth(column) + 25);
}

void TInstrumentsForm::FillTable() {
    const TChannelTable& table = FLibrary.Table();
    // Every cell gets a new item on each fill, replacing the one before it.
    for (std::size_t row = 0; row < ChannelTableRows; ++row)
        for (std::size_t column = 0; column < ChannelTableColumns; ++column)
            FChannels->setItem(static_cast<int>(row), static_cast<int>(column),
                               new QTableWidgetItem(QString::fromStdString(table[row][column])));
}

void TInstrumentsForm::ShowPanel() {
    FPanel->setText(QString::fromStdString(FLibrary.Panel(Page())));
}

void TInstrumentsForm::RowChecked(TInstrumentPage page, int row, bool checked) {
    // A negative row is refused before the cast to size_t, where it would become a huge index.
    if (FFilling || row < 0)
        return;
    FLibrary.SetChecked(page, static_cast<std::size_t>(row), checked);
    // Redrawn in a moment: the box that called us may be replaced.
    QTimer::singleShot(0, this, [this, page] {
        FillList(page);
        FillTable();
        ShowPanel();
    });
}

} // namespace terravox
