#include "app/LoggerPortFactory.h"
#include "app/QtTimeSource.h"
#include "app/Screenshot.h"
#include "app/mainform.h"
#include "model/AppSettings.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// The program takes no arguments. TERRAVOX_SCREENSHOT names a PNG file: the
// main window is drawn into it once shown and the program ends, which is how
// it is looked at on a machine without a display.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravox"));

    terravox::TQtTimeSource time;
    // The settings file is not read yet: its defaults choose the logger.
    const terravox::TAppSettings settings;
    const terravox::TLoggerPortChoice logger =
        terravox::CreateLoggerPort(settings.LoggerDevice, settings.Port, 1000.0, time);

    terravox::TMainAppForm mainForm;
    mainForm.ShowLoggerPort(logger.Port->DeviceName(), logger.Simulated);
    mainForm.show();

    const QString screenshot = qEnvironmentVariable("TERRAVOX_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, &mainForm, [&mainForm, screenshot] {
            const bool saved = terravox::SaveWidgetScreenshot(mainForm, screenshot);
            if (saved)
                std::printf("Screenshot of the main window: %s\n", qPrintable(screenshot));
            else
                std::fprintf(stderr, "Could not write %s\n", qPrintable(screenshot));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
