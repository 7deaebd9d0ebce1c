#pragma once
// Registration of every platform component and asset type, the platform systems of a world and
// the platform's console commands.
namespace pc {
class World;
class Console;

struct PlatformOptions {
  bool headless = true;
};

// Registers every component and asset type of platform/ in the TypeRegistry (idempotent).
void RegisterPlatformTypes();
// Adds the platform systems (physics, navigation, audio, UI...) to a new world.
void AddPlatformSystems(World& world, const PlatformOptions& options);
// Adds the console commands of the platform layers (text, tap, net...).
void AddPlatformConsoleCommands(Console& console);
}  // namespace pc
