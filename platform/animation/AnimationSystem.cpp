#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/core/World.h"

namespace pc {

namespace {
// Deltas kept for sleepers at most; then every sleeper adds them and the list starts again.
constexpr size_t kDeltasKept = 4096;
}  // namespace

void AnimationSystem::Add(Animator& animator) {
  animator.listIndex_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimationSystem::Frame(World& world) {
  const float dt = world.DeltaTime();
  // An override's clips changed: its animators must catch up with it at their steps.
  if (overrideEdits_ != AnimatorOverrideController::Edits()) {
    overrideEdits_ = AnimatorOverrideController::Edits();
    WakeAll();
  }
  if (sleepers_ == 0) {
    deltasBase_ += deltas_.size();
    deltas_.clear();
  } else if (deltas_.size() >= kDeltasKept) {
    CountSleepersOn();
  }
  deltas_.push_back(dt);
  // The size is read again each time round, so one added during a step steps too; one that goes
  // during a step leaves its place empty until the pass is over.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && !a->asleep_ && a->IsActiveAndEnabled()) {
      passAt_ = i;
      a->Step(dt);
    }
  passAt_ = SIZE_MAX;
  if (anyGone_) {
    std::erase(animators_, nullptr);
    for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->listIndex_ = i;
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

std::span<const float> AnimationSystem::Missed(const Animator& animator, uint64_t steps) const {
  if (steps < deltasBase_ || steps >= Steps()) return {};
  std::span<const float> missed(deltas_.data() + (steps - deltasBase_), Steps() - steps);
  const bool stepsLater = passAt_ != SIZE_MAX && animator.listIndex_ > passAt_;
  return stepsLater ? missed.first(missed.size() - 1) : missed;
}

void AnimationSystem::CountSleepersOn() {
  for (Animator* a : animators_)
    if (a && a->asleep_) a->CountMissed();
  deltasBase_ += deltas_.size();
  deltas_.clear();
}

void AnimationSystem::WakeAll() {
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && a->asleep_) a->Wake();
}

}  // namespace pc
