#pragma once
// The ads service stand-in of a world (see AdsService.h) and its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterAdsTypes();
void AddAdsSystem(World& world, const PlatformOptions& options);
void AddAdsConsoleCommands(Console& console);
}  // namespace pc
