/*
 * Builds the modal dialog that lists calibration files found on USB drives and routes its buttons
 * to the TUSBDriveCheck given by SetCheck. Until a check is set, both buttons only close the
 * dialog. Once one is set, Import calls ImportCalFiles, and Close, the close box and Escape all
 * call the check's CloseButton.
 */
#include "app/UsbDriveForm.h"

#include "display/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace terravox {

TUsbDriveForm::TUsbDriveForm(QWidget* parent)
    : QDialog(parent), FList(Named(new QListWidget(this), "FileList")),
      FImport(Named(new QPushButton(Text("Import calibration file(s)"), this), "ImportButton")),
      FClose(Named(new QPushButton(Text("Close"), this), "CloseButton")) {
    setWindowTitle(Text("USB Stick / Hard disk"));
    setModal(true);
    FList->setSelectionMode(QAbstractItemView::NoSelection);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FImport);
    buttons->addStretch(1);
    buttons->addWidget(FClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text("Calibration files found:"), this));
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
    resize(560, 300);
    FImport->setDefault(true);
    connect(FImport, &QPushButton::clicked, this, [this] {
        if (FCheck)
            FCheck->ImportCalFiles();
        else
            CloseWindow();
    });
    // Close goes through reject, so it takes the same path as the close box and Escape.
    connect(FClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TUsbDriveForm::ShowCalFiles(const std::vector<std::filesystem::path>& files) {
    FList->clear();
    for (const std::filesystem::path& file : files)
        FList->addItem(QString::fromStdString(file.string()));
    FImport->setEnabled(!files.empty());
}

void TUsbDriveForm::CloseWindow() {
    // done is skipped on a hidden dialog, so CloseWindow has no effect before ShowModal or after
    // it has returned.
    if (isVisible())
        done(QDialog::Rejected);
}

void TUsbDriveForm::reject() {
    if (FCheck)
        FCheck->CloseButton();
    else
        CloseWindow();
}

} // namespace terravox
