#include "app/KeyringSecretStore.h"
#include "app/LoggerPortFactory.h"
#include "app/QtPrompts.h"
#include "app/QtSerialPort.h"
#include "app/QtTimeSource.h"
#include "app/Screenshot.h"
#include "app/mainform.h"
#include "acquisition/DepthSensorPort.h"
#include "base/Translate.h"
#include "calibration/Certificate.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

// The program takes no arguments. TERRAVOX_SCREENSHOT names a PNG file: the
// main window is drawn into it once shown and the program ends, which is how
// it is looked at on a machine without a display. TERRAVOX_LOCALEDIR points at
// the translation catalogues when they are not where the build put them.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravox"));

    // The settings: language first, so everything after it is translated.
    const terravox::TFolderEnvironment folders = terravox::TFolderEnvironment::FromProcess();
    const auto settingsFile = terravox::SettingsFileName(folders);
    terravox::TKeyringSecretStore keyring;
    const terravox::TSettingsFileSeams settingsSeams{
        terravox::GetMyDocsAndSettingsLocationAndMake(folders), &keyring};
    terravox::TAppSettings settings;
    terravox::ReadLanguageSetting(settingsFile, settings);
    const QString localeDir = qEnvironmentVariable("TERRAVOX_LOCALEDIR", TERRAVOX_LOCALEDIR);
    terravox::SelectLanguage(settings.LanguageStr, localeDir.toStdString());

    terravox::TProcessContext context;
    terravox::TCpt currentCpt(context);
    std::unique_ptr<terravox::TCalDevice> calDevice;
    settings.CertificatePassPhrase = terravox::GetCertificatePassPhrase(
        terravox::ProcessEnvironment(), terravox::ProcessFiles());
    terravox::ReadSettings(settingsFile, settingsSeams, settings, currentCpt, calDevice);

    terravox::TQtTimeSource time;
    const terravox::TLoggerPortChoice logger = terravox::CreateLoggerPort(
        settings.LoggerDevice, settings.Port, settings.CountsTo_mV, time);

    terravox::TMainAppForm mainForm;
    mainForm.ShowLoggerPort(logger.Port->DeviceName(), logger.Simulated);
    mainForm.LoadLogo(QString::fromStdString(settings.LogoBitmapFileName));

    // The depth sensor's port is opened at start when GPS is in use; a
    // missing one is reported and the program goes on without it.
    std::unique_ptr<terravox::TQtSerialPort> depthSensorPort;
    if (terravox::DepthSensorWanted(settings)) {
        depthSensorPort = std::make_unique<terravox::TQtSerialPort>(
            terravox::ResolveSerialDevice(settings.DepthSensor_port, std::string()));
        terravox::TQtPrompts startPrompts(nullptr);
        terravox::OpenDepthSensorPort(settings, *depthSensorPort, startPrompts);
    }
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
    const int result = QApplication::exec();

    // The settings are written back at the end of every run.
    terravox::TQtPrompts prompts(nullptr);
    terravox::SaveSettings(settingsFile, settingsSeams, settings, currentCpt, prompts);
    return result;
}
