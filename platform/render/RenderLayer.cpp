#include "platform/render/RenderLayer.h"

#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

namespace pc {

void RegisterRenderTypes() {
  TypeRegistry::Instance().RegisterAsset<Texture>("Texture");
  TypeRegistry::Instance().RegisterAsset<Sprite>("Sprite");
}
void AddRenderSystem(World&, const PlatformOptions&) {}
void AddRenderConsoleCommands(Console&) {}

}  // namespace pc
