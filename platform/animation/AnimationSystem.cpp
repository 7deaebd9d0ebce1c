#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace pc {

void AnimationSystem::Frame(World& world) {
  const float dt = world.DeltaTime();
  // The size is read again each time round, so one added during a step steps too; one that goes
  // during a step leaves its place empty until the pass is over.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && a->IsActiveAndEnabled()) a->Step(dt);
  if (anyGone_) {
    std::erase(animators_, nullptr);
    anyGone_ = false;
  }
}

void AnimationSystem::Remove(const Animator& animator) {
  for (Animator*& a : animators_)
    if (a == &animator) {
      a = nullptr;
      anyGone_ = true;
    }
}

}  // namespace pc
