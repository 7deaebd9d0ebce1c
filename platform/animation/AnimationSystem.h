#pragma once
// Steps every active animator once a frame, after the components' OnFrame, with the frame's
// scaled delta (so nothing moves while the time scale is 0).
#include <vector>

#include "platform/core/System.h"

namespace pc {

class Animator;

class AnimationSystem : public System {
 public:
  // Animators add themselves when they are created and take themselves out as they go.
  void Add(Animator& animator) { animators_.push_back(&animator); }
  void Remove(const Animator& animator);
  void Frame(World& world) override;

 private:
  std::vector<Animator*> animators_;  // in the order they came; an empty place is one gone
  bool anyGone_ = false;
};

}  // namespace pc
