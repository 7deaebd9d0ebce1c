#pragma once
// Plays other clips in place of a shared controller's own: made at run time from the base
// controller, it maps clip names to replacements. The base asset is never changed, so other
// animators on the same controller keep its clips.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/animation/AnimatorController.h"

namespace pc {

class AnimatorOverrideController {
 public:
  explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base);

  const std::shared_ptr<const AnimatorController>& Base() const { return base_; }
  // Plays `replacement` wherever the base plays the clip named `originalClipName`; an empty
  // replacement goes back to the original.
  void SetClip(std::string_view originalClipName, std::shared_ptr<const AnimationClip> replacement);
  // The clip to play where the base plays `original`.
  const AnimationClip* ClipFor(const AnimationClip* original) const;
  // The same, shared: what an animator holds on to while it may still pose with it.
  const std::shared_ptr<const AnimationClip>& ClipFor(const std::shared_ptr<const AnimationClip>& original) const;
  // Changes with every SetClip, so an animator notices replacements made after it got this.
  uint32_t Version() const { return version_; }
  // Counts every SetClip of every override (game thread only), so a sleeping animator's system
  // learns at one compare that an override may have changed.
  static uint32_t Edits() { return edits_; }

 private:
  const std::shared_ptr<const AnimationClip>* Replacement(std::string_view clipName) const;  // nullptr: none
  std::shared_ptr<const AnimatorController> base_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> replacements_;
  uint32_t version_ = 0;
  static inline uint32_t edits_ = 0;
};

}  // namespace pc
