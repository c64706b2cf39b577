// The main window's "Settings" command: the settings dialog, then the
// settings file and the ports the dialog names.

#include "app/QtSerialPort.h"
#include "app/SettingsHambForm.h"
#include "app/SimulatedRigPanel.h"
#include "app/mainform.h"

#include "acquisition/DepthSensorPort.h"
#include "model/SecretStore.h"

#include <QLabel>
#include <QStringList>

namespace terravox {

namespace {

bool LoggerPortSettingsDiffer(const TAppSettings& a, const TAppSettings& b) {
    // The simulated logger takes on the resolution.
    return a.LoggerDevice != b.LoggerDevice || a.Port != b.Port || a.CountsTo_mV != b.CountsTo_mV;
}

bool DevicePortSettingsDiffer(const TAppSettings& a, const TAppSettings& b) {
    // The simulated receiver sends at the configured baud rate.
    return a.GpsDevice != b.GpsDevice || a.GPS_port != b.GPS_port ||
           a.GPS_Baudrate != b.GPS_Baudrate || a.ModuleDevice != b.ModuleDevice ||
           a.SMP_Port != b.SMP_Port;
}

} // namespace

void TMainAppForm::UseLoggerPort() {
    // The rig panel drives the simulated logger inside the port being replaced.
    delete FSimulatedRig;
    FSimulatedRig = nullptr;
    TLoggerPortChoice logger = FSeams.LoggerPort(FSettings);
    FSimulatedLogger = logger.Simulated;
    FLoggerPort.Replace(std::move(logger.Port));
    ShowLoggerPort(FLoggerPort.DeviceName(), FSimulatedLogger);
    if (!FSimulatedLogger || FLoggerPort.Current() == nullptr)
        return;
    if (auto* rig = TSimulatedRigPanel::ForPort(*FLoggerPort.Current(), this)) {
        FSimulatedRig = rig;
        addDockWidget(Qt::BottomDockWidgetArea, rig);
    }
}

void TMainAppForm::UseDevicePorts() {
    TLoggerPortChoice gps = CreateGpsPort(FSettings, FSeams.Time);
    TLoggerPortChoice module = CreateModulePort(FSettings, FSeams.Time);
    FGpsPort.Replace(std::move(gps.Port));
    FModulePort.Replace(std::move(module.Port));
    // Simulated devices answer instead of real ones: the operator must see it.
    QStringList simulated;
    if (gps.Simulated)
        simulated << QString::fromStdString(terravox::tr("Simulated GPS"));
    if (module.Simulated)
        simulated << QString::fromStdString(terravox::tr("Simulated conductivity module"));
    FDevicePortsLabel->setText(simulated.join(QStringLiteral(", ")));
    FDevicePortsLabel->setVisible(!simulated.isEmpty());
}

void TMainAppForm::SettingsButtonClick() {
    const TAppSettings before = FSettings;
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
    // The new ports stay closed: the procedure opens the logger's at "Next",
    // the GPS receiver's and the module's when a test needs them.
    if (LoggerPortSettingsDiffer(before, FSettings))
        UseLoggerPort();
    if (DevicePortSettingsDiffer(before, FSettings))
        UseDevicePorts();
    if (DepthSensorWanted(before) == DepthSensorWanted(FSettings) &&
        before.DepthSensor_port == FSettings.DepthSensor_port)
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
