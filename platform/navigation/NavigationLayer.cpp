#include "platform/navigation/NavigationLayer.h"

#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWorld.h"

namespace pc {

void RegisterNavigationTypes() {
  auto& registry = TypeRegistry::Instance();
  registry.Register<NavMeshSurface>("NavMeshSurface");
  registry.Register<NavMeshAgent>("NavMeshAgent");
}

void AddNavigationSystem(World& world, const PlatformOptions&) { world.AddSystem(std::make_unique<NavMeshWorld>(world)); }

// Agents and surfaces are reached with the console's get and call.
void AddNavigationConsoleCommands(Console&) {}

}  // namespace pc
