#include "platform/navigation/NavigationLayer.h"

namespace pc {

void RegisterNavigationTypes() {}
void AddNavigationSystem(World&, const PlatformOptions&) {}
void AddNavigationConsoleCommands(Console&) {}

}  // namespace pc
