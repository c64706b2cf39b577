#include "app/mainform.h"

#include <QLabel>

namespace terravox {

TMainAppForm::TMainAppForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Terravox"));
    resize(1024, 700);
    auto* placeholder = new QLabel(QStringLiteral("Terravox"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace terravox
