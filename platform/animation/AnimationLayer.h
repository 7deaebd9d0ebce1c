#pragma once
// Entry points of the animation layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterAnimationTypes();
void AddAnimationSystem(World& world, const PlatformOptions& options);
void AddAnimationConsoleCommands(Console& console);
}  // namespace pc
