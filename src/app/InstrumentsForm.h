#pragma once

// The instrument library window: the certified cones and modules of the
// library folder, one of each chosen for the next sounding, and the channels
// of the chosen cone.

#include "calibration/InstruLibUnit.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace terravox {

// Widgets by objectName: "Pages" (tabs "Cones" and "Module"), "ConeList",
// "ModuleList" (column 0 the check box, 1 the file name, 2 the date),
// "SelectedPanel", "ChannelTable", "CheckUsbButton", "RestoreAlarmsButton",
// "CloseButton".
class TInstrumentsForm : public QDialog {
    Q_OBJECT

public:
    // The library works on the application's sounding and device; the form
    // only shows it.
    explicit TInstrumentsForm(TInstrumentLibrary& library, QWidget* parent = nullptr);

    // Fills both lists from the library folder and watches that folder.
    void LoadInstrumentsForm();
    // Run by "Check USB device for calibration files".
    std::function<void()> OnCheckUsb;

    TInstrumentPage Page() const;
    // The folders watched, for the tests.
    QStringList WatchedFolders() const;

private:
    void FillList(TInstrumentPage page);
    void FillTable();
    void ShowPanel();
    void RowChecked(TInstrumentPage page, int row, bool checked);
    void Watch();

    TInstrumentLibrary& FLibrary;
    QTabWidget* FPages;
    QTableWidget* FConeList;
    QTableWidget* FModuleList;
    QLabel* FPanel;
    QTableWidget* FChannels;
    QPushButton* FCheckUsb;
    QPushButton* FRestoreAlarms;
    QPushButton* FClose;
    QFileSystemWatcher* FWatcher;
    // Copies arrive as several changes; one refill after they settle.
    QTimer* FRefill;
    bool FFilling = false;
};

} // namespace terravox
