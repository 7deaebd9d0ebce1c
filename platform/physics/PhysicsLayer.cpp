#include "platform/physics/PhysicsLayer.h"

namespace pc {

void RegisterPhysicsTypes() {}
void AddPhysicsSystem(World&, const PlatformOptions&) {}
void AddPhysicsConsoleCommands(Console&) {}

}  // namespace pc
