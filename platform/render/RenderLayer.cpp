#include "platform/render/RenderLayer.h"

namespace pc {

void RegisterRenderTypes() {}
void AddRenderSystem(World&, const PlatformOptions&) {}
void AddRenderConsoleCommands(Console&) {}

}  // namespace pc
