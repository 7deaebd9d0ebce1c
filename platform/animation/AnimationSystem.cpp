#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace pc {

void AnimationSystem::Frame(World& world) {
  const float dt = world.DeltaTime();
  // One pass: animators gone since they were added drop out, the others keep their order and
  // step. The size is read again each time round, so one added during a step steps too.
  size_t kept = 0;
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].Get();
    if (!a) continue;
    animators_[kept++] = animators_[i];
    if (a->IsActiveAndEnabled()) a->Step(dt);
  }
  animators_.resize(kept);
}

}  // namespace pc
