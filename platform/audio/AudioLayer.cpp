#include "platform/audio/AudioLayer.h"

namespace pc {

void RegisterAudioTypes() {}
void AddAudioSystem(World&, const PlatformOptions&) {}
void AddAudioConsoleCommands(Console&) {}

}  // namespace pc
