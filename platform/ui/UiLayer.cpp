#include "platform/ui/UiLayer.h"

namespace pc {

void RegisterUiTypes() {}
void AddUiSystem(World&, const PlatformOptions&) {}
void AddUiConsoleCommands(Console&) {}

}  // namespace pc
