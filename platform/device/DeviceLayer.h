#pragma once
// Entry points of the device layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterDeviceTypes();
void AddDeviceSystem(World& world, const PlatformOptions& options);
void AddDeviceConsoleCommands(Console& console);
}  // namespace pc
