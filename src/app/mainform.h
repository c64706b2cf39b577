#pragma once

#include <QMainWindow>

namespace terravox {

// The main window of the program; it lives for the whole run.
class TMainAppForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainAppForm(QWidget* parent = nullptr);
};

} // namespace terravox
