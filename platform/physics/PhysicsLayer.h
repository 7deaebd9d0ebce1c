#pragma once
// Entry points of the physics layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterPhysicsTypes();
void AddPhysicsSystem(World& world, const PlatformOptions& options);
void AddPhysicsConsoleCommands(Console& console);
}  // namespace pc
