#pragma once

// The small progress window that stays on top: made once when the program
// starts and shown by whoever has a long step to show.

#include <QDialog>

class QProgressBar;

namespace terravox {

// Widgets by objectName: "ProgressBar".
class TCalibrationProgressForm : public QDialog {
    Q_OBJECT

public:
    explicit TCalibrationProgressForm(QWidget* parent = nullptr);

    QProgressBar& Bar() const { return *FBar; }
    // Hidden, with the bar back at the start.
    void HideProgressDialog();

private:
    QProgressBar* FBar;
};

} // namespace terravox
