#include "app/KeyringSecretStore.h"
#include "app/LoggerPortFactory.h"
#include "app/QtTimeSource.h"
#include "app/Screenshot.h"
#include "app/SingleInstance.h"
#include "app/mainform.h"
#include "base/DiagnosticsLog.h"
#include "base/Translate.h"
#include "calibration/Certificate.h"
#include "display/ChartFrm.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/SettingsFile.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iostream>

// Usage: terravox [FILE...]; the files are opened as "Open cpt" would.
// TERRAVOX_SCREENSHOT names a PNG file: once shown, the program draws the
// last opened sounding window (the main window when none was opened) into it
// and ends, which is how it is looked at on a machine without a display.
// TERRAVOX_LOCALEDIR points at the translation catalogues when they are not
// where the build put them.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    const terravox::TSingleInstanceGuard guard;
    if (!guard.Acquired()) {
        const QString text = terravox::TSingleInstanceGuard::AlreadyRunningText();
        // Off screen nobody could answer the box, and the run would never end.
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            return 1;
        }
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text);
        box.exec();
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Terravox"));

    // The language first, so everything after it is translated.
    const terravox::TFolderEnvironment folders = terravox::TFolderEnvironment::FromProcess();
    const auto settingsFile = terravox::SettingsFileName(folders);
    terravox::TKeyringSecretStore keyring;
    terravox::TAppSettings language;
    terravox::ReadLanguageSetting(settingsFile, language);
    const QString localeDir = qEnvironmentVariable("TERRAVOX_LOCALEDIR", TERRAVOX_LOCALEDIR);
    terravox::SelectLanguage(language.LanguageStr, localeDir.toStdString());

    // What went wrong, for whoever looks into a problem afterwards.
    const terravox::TSystemClock wallClock;
    terravox::TRotatingLogFile log(terravox::DiagnosticsLogFileName(folders), wallClock, {},
                                   &std::cerr);
    log.Info("Terravox started");

    terravox::TQtTimeSource time;
    terravox::TMainAppFormSeams seams{
        settingsFile,
        {terravox::GetMyDocsAndSettingsLocationAndMake(folders), &keyring},
        terravox::GetCertificatePassPhrase(terravox::ProcessEnvironment(),
                                           terravox::ProcessFiles()),
        time,
        [&time](const terravox::TAppSettings& settings) {
            return terravox::CreateLoggerPort(settings.LoggerDevice, settings.Port,
                                              settings.CountsTo_mV, time);
        }};
    seams.Diagnostics = &log;
    terravox::TMainAppForm mainForm(std::move(seams));
    const QString screenshot = qEnvironmentVariable("TERRAVOX_SCREENSHOT");
    if (screenshot.isEmpty()) {
        mainForm.showMaximized();
    } else {
        // An offscreen screen is small; the picture gets a desktop's size.
        mainForm.setGeometry(0, 0, 1600, 1000);
        mainForm.show();
    }

    QStringList files = QApplication::arguments();
    files.removeFirst();
    // Guarded: the window may be closed before the picture is taken.
    QPointer<terravox::TChartFrm> lastOpened;
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &mainForm, [&mainForm, files, &lastOpened] {
            mainForm.OpenCptFiles(files);
            if (!mainForm.ChartFormList().isEmpty())
                lastOpened = mainForm.ChartFormList().last();
        });
    }

    if (!screenshot.isEmpty()) {
        // After the files are open and the windows have been laid out.
        QTimer::singleShot(500, &mainForm, [&mainForm, &lastOpened, &files, screenshot] {
            QWidget* shown = &mainForm;
            const char* what = "main window";
            if (terravox::TChartFrm* window = lastOpened.data()) {
                if (QWidget* frame = window->parentWidget())
                    frame->showMaximized();
                QApplication::processEvents();
            }
            if (terravox::TChartFrm* window = lastOpened.data()) {
                shown = window;
                what = "sounding window";
            }
            const bool saved = terravox::SaveWidgetScreenshot(*shown, screenshot);
            if (saved)
                std::printf("Screenshot of the %s: %s\n", what, qPrintable(screenshot));
            else
                std::fprintf(stderr, "Could not write %s\n", qPrintable(screenshot));
            // Files asked for that gave no window are a failure, picture or not.
            const bool opened = files.isEmpty() || lastOpened != nullptr;
            if (!opened)
                std::fprintf(stderr, "No sounding window was opened.\n");
            mainForm.close();
            QApplication::exit(saved && opened ? 0 : 1);
        });
    }
    // The settings are saved when the main window closes.
    return QApplication::exec();
}
