#pragma once

#include <QDialog>

namespace terravox {

// "Information": the program's picture, version and contact details. A click
// on the picture closes it, as "&Close" does.
class TInformationBox : public QDialog {
    Q_OBJECT

public:
    TInformationBox(const QString& versionText, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FPicture;
};

} // namespace terravox
