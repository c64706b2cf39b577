#pragma once

#include <QMainWindow>

class QLabel;

namespace terravox {

// The main window of the program; it lives for the whole run.
class TMainAppForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainAppForm(QWidget* parent = nullptr);

    // Names the logger's port in the status bar; a simulated logger is said
    // plainly, so nobody takes its values for a real sounding.
    void ShowLoggerPort(const std::string& deviceName, bool simulated);
    QString LoggerPortText() const;

private:
    QLabel* FLoggerPortLabel;
};

} // namespace terravox
