#pragma once
// The run-time side of one controller layer: which state plays and for how long, and, while a
// transition blends, the state it comes from.
#include <span>
#include <string>
#include <vector>

#include "platform/animation/AnimatorParameters.h"

namespace pc {

struct StatePlayback {
  int state = -1;
  double time = 0;  // seconds played, the state's speed applied
};

class AnimatorLayerPlayer {
 public:
  // Starts the layer's default state.
  void Reset(const AnimatorLayer& layer);
  // Goes to `state` at once, ending any blend.
  void Jump(int state);
  // Moves the states on by `dt`, then starts the first transition that is ready: "Any"
  // transitions first, then those of the current state, each in authored order. No transition
  // starts while one blends, and an "Any" transition never restarts the state it leads to.
  // clips[i] is what state i plays (its own clip or an override's).
  void Advance(float dt, const std::vector<const AnimationClip*>& clips, AnimatorParameters& params) {
    if (Quiet(params)) {
      PlayOn(dt);
      return;
    }
    AdvanceAndChoose(dt, clips, params);
  }
  // Whether Advance would only count time: most frames a state plays on with its transitions
  // waiting on parameters that did not change.
  bool Quiet(const AnimatorParameters& params) const {
    return current_.state == quietState_ && params.Version() == quietVersion_ && !InTransition();
  }
  // Advance of a quiet layer.
  void PlayOn(float dt) { current_.time += dt * quietSpeed_; }
  // PlayOn for each delta in turn that has any time (a step without time counts nothing).
  void PlayOn(std::span<const float> deltas) {
    double time = current_.time;
    for (const float dt : deltas)
      if (dt > 0) time += dt * quietSpeed_;
    current_.time = time;
  }

  const AnimatorLayer* Layer() const { return layer_; }
  // The state playing, or the one being blended to.
  const StatePlayback& Current() const { return current_; }
  // The state being blended from (only while InTransition).
  const StatePlayback& Previous() const { return previous_; }
  bool InTransition() const { return blendDuration_ > 0; }
  float BlendFactor() const;  // 0 at the start of a blend, 1 at its end
  std::string StateName() const;

 private:
  void AdvanceAndChoose(float dt, const std::vector<const AnimationClip*>& clips, AnimatorParameters& params);
  double Speed(const StatePlayback& p) const;
  bool Ready(const AnimatorTransition& t, const std::vector<const AnimationClip*>& clips,
             const AnimatorParameters& params) const;
  void Start(const AnimatorTransition& t);

  const AnimatorLayer* layer_ = nullptr;
  // By state, the places in layer_->transitions of the transitions Advance tries from it: the
  // layer's rules worked out once, not every frame.
  std::vector<std::vector<int>> candidates_;
  // By state, whether none of those waits for an exit time: whether one is ready then depends on
  // the parameters alone, so a state found with none ready stays so while they do not change.
  std::vector<char> waitsOnParametersOnly_;
  int quietState_ = -1;  // the state found so, at parameters version quietVersion_
  uint32_t quietVersion_ = 0;
  double quietSpeed_ = 0;  // that state's speed
  StatePlayback current_;
  StatePlayback previous_;
  float blendTime_ = 0;
  float blendDuration_ = 0;
};

template <>
struct FieldCodec<AnimatorLayerPlayer> {
  static bool Read(const json&, AnimatorLayerPlayer&, const ReadContext& ctx) {
    ctx.Error("states change at run time");
    return false;
  }
  static std::string Print(const AnimatorLayerPlayer& p) { return p.StateName(); }
};

}  // namespace pc
