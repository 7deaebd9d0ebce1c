#include "platform/animation/AnimationLayer.h"

namespace pc {

void RegisterAnimationTypes() {}
void AddAnimationSystem(World&, const PlatformOptions&) {}
void AddAnimationConsoleCommands(Console&) {}

}  // namespace pc
