#pragma once
// Entry points of the navigation layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterNavigationTypes();
void AddNavigationSystem(World& world, const PlatformOptions& options);
void AddNavigationConsoleCommands(Console& console);
}  // namespace pc
