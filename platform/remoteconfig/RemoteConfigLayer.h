#pragma once
// The remote-configuration service of a world (see RemoteConfigService.h).
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterRemoteConfigTypes();
void AddRemoteConfigSystem(World& world, const PlatformOptions& options);
void AddRemoteConfigConsoleCommands(Console& console);
}  // namespace pc
