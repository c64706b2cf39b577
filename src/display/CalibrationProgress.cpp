/*
 * Builds the stay-on-top calibration progress dialog: one bar running 0 to 100, 360 pixels wide,
 * centred on the primary screen, hidden again with its bar reset.
 */
#include "display/CalibrationProgress.h"

#include "display/QtText.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace terravox {

TCalibrationProgressForm::TCalibrationProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      FBar(Named(new QProgressBar(this), "ProgressBar")) {
    setWindowTitle(Text("Calibration progress"));
    FBar->setRange(0, 100);
    FBar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FBar);
    // Only the width is fixed by hand; the height comes from the layout's size hint, and the
    // centring must follow because it uses the final rect.
    setFixedSize(360, sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TCalibrationProgressForm::HideProgressDialog() {
    hide();
    // Reset after hiding, so the next showing starts at zero.
    FBar->setValue(0);
}

} // namespace terravox
