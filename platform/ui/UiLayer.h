#pragma once
// Entry points of the ui layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterUiTypes();
void AddUiSystem(World& world, const PlatformOptions& options);
void AddUiConsoleCommands(Console& console);
}  // namespace pc
