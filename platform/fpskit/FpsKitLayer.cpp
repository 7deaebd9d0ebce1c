#include "platform/fpskit/FpsKitLayer.h"

#include "platform/fpskit/FirstPersonController.h"
#include "platform/fpskit/FootstepSounds.h"
#include "platform/fpskit/Joystick.h"
#include "platform/fpskit/KeyBinding.h"
#include "platform/fpskit/LookPad.h"

namespace pc {

void RegisterFpsKitTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Joystick>("Joystick");
  types.Register<LookPad>("LookPad");
  // After the widgets, so its reference fields know their types.
  types.Register<FirstPersonController>("FirstPersonController");
  types.Register<KeyBinding>("KeyBinding");
  types.Register<FootstepSounds>("FootstepSounds");
}

}  // namespace pc
