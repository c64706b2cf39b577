#include "app/mainform.h"

// QObject has a tr() of its own; the program's texts go through terravox::tr().
#include "base/Translate.h"

#include <QLabel>
#include <QStatusBar>

#include <utility>

namespace terravox {

TMainAppForm::TMainAppForm(QWidget* parent)
    : QMainWindow(parent), FLoggerPortLabel(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Terravox"));
    resize(1024, 700);
    auto* placeholder = new QLabel(QStringLiteral("Terravox"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    statusBar()->addPermanentWidget(FLoggerPortLabel);
}

void TMainAppForm::ShowLoggerPort(const std::string& deviceName, bool simulated) {
    if (simulated) {
        FLoggerPortLabel->setText(QString::fromStdString(
            terravox::tr("CPT logger: SIMULATED - no real logger is connected")));
        FLoggerPortLabel->setStyleSheet(
            QStringLiteral("QLabel { color: white; background: #b00000; font-weight: bold; "
                           "padding: 2px 6px; }"));
    } else {
        FLoggerPortLabel->setText(
            QString::fromStdString(terravox::tr("CPT logger port:") + " " + deviceName));
        FLoggerPortLabel->setStyleSheet(QString());
    }
}

QString TMainAppForm::LoggerPortText() const {
    return FLoggerPortLabel->text();
}

bool TMainAppForm::LoadLogo(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    QImage picture;
    if (!picture.load(fileName))
        return false;
    FLogo = std::move(picture);
    return true;
}

} // namespace terravox
