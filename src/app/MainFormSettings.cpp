// The main window's "Settings" command: the settings dialog, then the
// settings file and the ports the dialog names.

#include "app/QtSerialPort.h"
#include "app/SettingsHambForm.h"
#include "app/mainform.h"

#include "acquisition/DepthSensorPort.h"
#include "model/SecretStore.h"

namespace terravox {

void TMainAppForm::SettingsButtonClick() {
    const int depthSensorPort = FSettings.DepthSensor_port;
    const bool depthSensorWanted = DepthSensorWanted(FSettings);
    {
        const ISecretStore* secrets = FSeams.SettingsSeams.Secrets;
        TSettingsHambForm dialog(FSettings, *FCurrentCPT, *FPrompts, PresentSerialPorts(),
                                 secrets != nullptr && secrets->Available(), this);
        FSettingsForm = &dialog;
        dialog.FormShow();
        dialog.exec();
        FSettingsForm = nullptr;
    }
    SaveSettings(FSeams.SettingsFileName, FSeams.SettingsSeams, FSettings, *FCurrentCPT, *FPrompts);
    // The logger's port stays closed: the procedure opens it at "Next".
    if (depthSensorWanted == DepthSensorWanted(FSettings) &&
        depthSensorPort == FSettings.DepthSensor_port)
        return;
    if (FDepthSensorPort)
        FDepthSensorPort->Close();
    FDepthSensorPort.reset();
    if (DepthSensorWanted(FSettings)) {
        FDepthSensorPort = std::make_unique<TQtSerialPort>(
            ResolveSerialDevice(FSettings.DepthSensor_port, std::string()));
        OpenDepthSensorPort(FSettings, *FDepthSensorPort, *FPrompts);
    }
}

} // namespace terravox
