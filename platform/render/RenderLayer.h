#pragma once
// Entry points of the render layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterRenderTypes();
void AddRenderSystem(World& world, const PlatformOptions& options);
void AddRenderConsoleCommands(Console& console);
}  // namespace pc
