#include "platform/device/DeviceLayer.h"

namespace pc {

void RegisterDeviceTypes() {}
void AddDeviceSystem(World&, const PlatformOptions&) {}
void AddDeviceConsoleCommands(Console&) {}

}  // namespace pc
