#pragma once
// Entry points of the audio layer: its types, its system, its console commands.
namespace pc {
class World;
class Console;
struct PlatformOptions;

void RegisterAudioTypes();
void AddAudioSystem(World& world, const PlatformOptions& options);
void AddAudioConsoleCommands(Console& console);
}  // namespace pc
