#pragma once

// "USB Stick / Hard disk": the calibration files found on USB drives, offered
// for import into the instrument library. Made once when the program starts.

#include "acquisition/USBDriveCheck.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace terravox {

// Widgets by objectName: "FileList", "ImportButton", "CloseButton".
class TUsbDriveForm final : public QDialog, public IUsbDriveWindow {
    Q_OBJECT

public:
    explicit TUsbDriveForm(QWidget* parent = nullptr);

    // The check the buttons act on; set once the procedure is built.
    void SetCheck(TUSBDriveCheck* check) { FCheck = check; }

    void ShowCalFiles(const std::vector<std::filesystem::path>& files) override;
    bool Showing() const override { return isVisible(); }
    void ShowModal() override { exec(); }
    void CloseWindow() override;

protected:
    // The close box and Escape are the "Close" button.
    void reject() override;

private:
    TUSBDriveCheck* FCheck = nullptr;
    QListWidget* FList;
    QPushButton* FImport;
    QPushButton* FClose;
};

} // namespace terravox
