/*
 * Puts six front-end component classes into the shared type registry, each under a string equal to
 * its class name, in one call.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/GameSettings.h"
#include "frontend/KeyBindButton.h"
#include "frontend/Loading.h"
#include "frontend/LoadingData.h"
#include "frontend/MainMenu.h"

void RegisterFrontendTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<LoadingData>("LoadingData");
  types.Register<Splash>("Splash");
  types.Register<MainMenu>("MainMenu");
  types.Register<Loading>("Loading");
  types.Register<GameSettings>("GameSettings");
  types.Register<KeyBindButton>("KeyBindButton");
}
