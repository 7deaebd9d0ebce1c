#include "frontend/FrontendTypes.h"

#include "frontend/LoadingData.h"
#include "frontend/MainMenu.h"

void RegisterFrontendTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<LoadingData>("LoadingData");
  types.Register<Splash>("Splash");
  types.Register<MainMenu>("MainMenu");
}
