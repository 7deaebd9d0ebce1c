#include "platform/animation/AnimationLayer.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace pc {

void RegisterAnimationTypes() {
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.RegisterAsset<AnimationClip>("AnimationClip");
  registry.RegisterAsset<AnimatorController>("AnimatorController");
  registry.Register<Animator>("Animator");
}

void AddAnimationSystem(World& world, const PlatformOptions&) { world.AddSystem(std::make_unique<AnimationSystem>()); }

// The console reaches animators through their reflection table: `get REF:Animator states`,
// `call REF:Animator SetTrigger isDead`.
void AddAnimationConsoleCommands(Console&) {}

}  // namespace pc
