#pragma once

namespace terravox {

class IPrompts;
class ISerialPort;
struct TAppSettings;

// True when the settings ask for the depth sensor: GPS in use and a port
// number set.
bool DepthSensorWanted(const TAppSettings& settings);

// Opens the depth sensor's port after the settings were loaded, when they ask
// for it. A port that will not open is closed again and the operator is told;
// the program carries on without it. True when the port is open.
bool OpenDepthSensorPort(const TAppSettings& settings, ISerialPort& port, IPrompts& prompts);

} // namespace terravox
