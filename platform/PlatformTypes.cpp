/*
 * Fans three calls out to the platform's layers: type registration, which takes effect once per
 * process, then systems for a given world and commands for a given console. The layers supply the
 * functions, and this code fixes only the order they run in.
 */
#include "platform/PlatformTypes.h"

#include "platform/physics/PhysicsLayer.h"
#include "platform/navigation/NavigationLayer.h"
#include "platform/animation/AnimationLayer.h"
#include "platform/audio/AudioLayer.h"
#include "platform/render/RenderLayer.h"
#include "platform/ui/UiLayer.h"
#include "platform/device/DeviceLayer.h"
#include "platform/remoteconfig/RemoteConfigLayer.h"
#include "platform/ads/AdsLayer.h"
#include "platform/fpskit/FpsKitLayer.h"
#include "platform/fpskit/PlayerConsole.h"
#include "platform/input/InputConsole.h"

namespace pc {

void RegisterPlatformTypes() {
  static bool done = false;
  if (done) return;
  // Set before the layers run, so a call made from inside one of them would return at once instead
  // of starting over.
  done = true;
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterDeviceTypes();
  RegisterRemoteConfigTypes();
  RegisterAdsTypes();
  RegisterFpsKitTypes();
}

// Call it once per world, as there is no guard like the one above.
void AddPlatformSystems(World& world, const PlatformOptions& options) {
  AddPhysicsSystem(world, options);
  AddNavigationSystem(world, options);
  AddAnimationSystem(world, options);
  AddAudioSystem(world, options);
  AddRenderSystem(world, options);
  AddUiSystem(world, options);
  AddDeviceSystem(world, options);
  AddRemoteConfigSystem(world, options);
  AddAdsSystem(world, options);
}

void AddPlatformConsoleCommands(Console& console) {
  AddPhysicsConsoleCommands(console);
  AddNavigationConsoleCommands(console);
  AddAnimationConsoleCommands(console);
  AddAudioConsoleCommands(console);
  AddRenderConsoleCommands(console);
  AddUiConsoleCommands(console);
  AddDeviceConsoleCommands(console);
  AddRemoteConfigConsoleCommands(console);
  AddAdsConsoleCommands(console);
  // These last two add commands only; neither has a system in the list above.
  AddInputConsoleCommands(console);
  AddPlayerConsoleCommands(console);
}

}  // namespace pc
