#pragma once
// Steps every active animator once a frame, after the components' OnFrame, with the frame's
// scaled delta (so nothing moves while the time scale is 0).
//
// Most animators spend most frames only counting time on: a pest's wings with their pose owed
// to nobody, a door held at the end of its swing. Such an animator falls asleep and is passed
// over; the system keeps the frames' deltas, and the animator adds those it missed when it
// wakes (a parameter set, a state played, its pose looked at, a target written by anyone
// else), delta by delta, so its times come out as if it had been stepped every frame.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/System.h"

namespace pc {

class Animator;

class AnimationSystem : public System {
 public:
  // Animators add themselves when they are created and take themselves out as they go.
  void Add(Animator& animator);
  void Remove(const Animator& animator);
  void Frame(World& world) override;

 private:
  friend class Animator;
  // The deltas `animator`, asleep since it had been stepped `steps` frames, missed until now: a
  // pass that has not reached it yet keeps this frame's delta for its own step.
  std::span<const float> Missed(const Animator& animator, uint64_t steps) const;
  // Frames stepped so far, this one included once its pass started.
  uint64_t Steps() const { return deltasBase_ + deltas_.size(); }
  // Whether the pass is stepping the animator at `index` right now (so it may fall asleep).
  bool Stepping(size_t index) const { return passAt_ == index; }
  // Each sleeper adds what it missed and sleeps on from now, so the deltas kept can go.
  void CountSleepersOn();
  void WakeAll();

  std::vector<Animator*> animators_;  // in the order they came; an empty place is one gone
  bool anyGone_ = false;
  size_t sleepers_ = 0;
  std::vector<float> deltas_;  // of the frames since the first sleeper still asleep fell asleep
  uint64_t deltasBase_ = 0;    // frames stepped before deltas_[0]
  size_t passAt_ = SIZE_MAX;   // the place being stepped in this frame's pass, if one runs
  uint32_t overrideEdits_ = 0;
};

}  // namespace pc
