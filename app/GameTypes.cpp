/*
 * Registers the component types of the platform and the game's modules, once per process: a static
 * flag makes every later call return at once.
 */
#include "app/GameTypes.h"

#include "ads/AdvertisingTypes.h"
#include "frontend/FrontendTypes.h"
#include "gameplay/GameplayTypes.h"
#include "pests/PestsTypes.h"
#include "platform/PlatformTypes.h"
#include "tools/ToolsTypes.h"
#include "world/WorldTypes.h"

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  pc::RegisterPlatformTypes();
  RegisterGameplayTypes();
  RegisterPestsTypes();
  RegisterToolsTypes();
  RegisterFrontendTypes();
  RegisterWorldTypes();
  RegisterAdvertisingTypes();
}
