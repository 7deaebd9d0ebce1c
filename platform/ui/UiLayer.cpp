/*
 * Registers the ui layer's component types with the shared type registry and gives a world the
 * system that lays out, draws and routes pointers for them.
 */
#include "platform/ui/UiLayer.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace pc {

void RegisterUiTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Canvas>("Canvas");
  types.Register<UiRect>("UiRect");
  // Bases before the widgets that inherit their fields.
  types.Register<Graphic>("Graphic");
  types.Register<Image>("Image");
  types.Register<Text>("Text");
  types.Register<Selectable>("Selectable");
  types.Register<Button>("Button");
  types.Register<Slider>("Slider");
  types.Register<Toggle>("Toggle");
  types.Register<FocusNavigator>("FocusNavigator");
}

// The world owns the system. It may be added after canvases have started, since the UiSystem
// constructor collects those already running in the world.
void AddUiSystem(World& world, const PlatformOptions&) { world.AddSystem(std::make_unique<UiSystem>(world)); }

}  // namespace pc
