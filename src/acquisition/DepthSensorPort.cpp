/*
 * Decides from the settings whether the depth sensor's serial port should be open, then opens or
 * closes it. It tells the operator when opening fails.
 */
#include "acquisition/DepthSensorPort.h"

#include "acquisition/SerialPort.h"
#include "base/Prompts.h"
#include "base/Translate.h"
#include "model/AppSettings.h"

namespace terravox {

bool DepthSensorWanted(const TAppSettings& settings) {
    return settings.UseGPS && settings.DepthSensor_port != 0;
}

bool OpenDepthSensorPort(const TAppSettings& settings, ISerialPort& port, IPrompts& prompts) {
    if (!DepthSensorWanted(settings)) {
        port.Close();
        return false;
    }
    // A port that is already open is kept as it is and not opened again.
    if (port.IsOpen() || port.Open())
        return true;
    port.Close();
    prompts.Error(tr("Can not find the selected com port for the depth sensor"));
    return false;
}

} // namespace terravox
