#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace pc {

void AnimationSystem::Frame(World& world) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  const float dt = world.DeltaTime();
  for (const Ref<Animator>& ref : animators_)
    if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled()) a->Step(dt);
}

}  // namespace pc
