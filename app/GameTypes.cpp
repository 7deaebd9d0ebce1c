#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  pc::RegisterPlatformTypes();
  // Each game folder adds its Register...Types() call here.
}
