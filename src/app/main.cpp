#include "app/Screenshot.h"
#include "app/mainform.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// The program takes no arguments. TERRAVOX_SCREENSHOT names a PNG file: the
// main window is drawn into it once shown and the program ends, which is how
// it is looked at on a machine without a display.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravox"));

    terravox::TMainAppForm mainForm;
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
