#pragma once

#include <QImage>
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

    // The logo picture of the settings, kept for printed output; no window
    // shows it. A file that is missing or not a picture is ignored (false).
    bool LoadLogo(const QString& fileName);
    const QImage& Logo() const { return FLogo; }

private:
    QLabel* FLoggerPortLabel;
    QImage FLogo;
};

} // namespace terravox
