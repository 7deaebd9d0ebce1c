/*
 * Keeps replacement clips under the name of the clip they stand in for, so one entry serves every
 * state of the base that plays a clip of that name. SetClip edits the entries and raises the
 * counters by which animators notice; both forms of ClipFor fall back to the original when there
 * is no entry.
 */
#include "platform/animation/AnimatorOverrideController.h"

#include "platform/core/Log.h"

namespace pc {

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const AnimatorController> base)
    : base_(std::move(base)) {}

void AnimatorOverrideController::SetClip(std::string_view originalClipName,
                                         std::shared_ptr<const AnimationClip> replacement) {
  // Only warns: the replacement is still stored and the counters still rise.
  if (!base_ || !base_->UsesClip(originalClipName))
    log::Warning("Animator override: the controller \"{}\" plays no clip named \"{}\"", base_ ? base_->name : "none",
                 originalClipName);
  ++version_;
  ++edits_;
  if (!replacement) {
    if (auto it = replacements_.find(originalClipName); it != replacements_.end()) replacements_.erase(it);
    return;
  }
  replacements_.insert_or_assign(std::string(originalClipName), std::move(replacement));
}

const AnimationClip* AnimatorOverrideController::ClipFor(const AnimationClip* original) const {
  const auto* replacement = original ? Replacement(original->name) : nullptr;
  return replacement ? replacement->get() : original;
}

// Returns a reference to the stored entry or to the caller's own `original`, so copy it before
// either can change or go away.
const std::shared_ptr<const AnimationClip>& AnimatorOverrideController::ClipFor(
    const std::shared_ptr<const AnimationClip>& original) const {
  const auto* replacement = original ? Replacement(original->name) : nullptr;
  return replacement ? *replacement : original;
}

const std::shared_ptr<const AnimationClip>* AnimatorOverrideController::Replacement(std::string_view clipName) const {
  const auto it = replacements_.find(clipName);
  return it == replacements_.end() ? nullptr : &it->second;
}

}  // namespace pc
