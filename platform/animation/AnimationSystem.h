#pragma once
// Steps every active animator once a frame, after the components' OnFrame, with the frame's
// scaled delta (so nothing moves while the time scale is 0).
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace pc {

class Animator;

class AnimationSystem : public System {
 public:
  // Animators add themselves when they are created.
  void Add(Animator& animator) { animators_.emplace_back(&animator); }
  void Frame(World& world) override;

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace pc
