/*
 * Moves one layer's state machine on by the time of a step. Reset comes first: it keeps a pointer
 * to the layer, which must outlive its use here, and lists the transitions to try from each state.
 * AdvanceAndChoose adds the time, waits for a running blend to end and starts the first transition
 * that is ready. When none is, and all depend on parameters alone, it notes the state, parameters
 * version and speed, by which Quiet and PlayOn spare later steps the search.
 */
#include "platform/animation/AnimatorLayerPlayer.h"

#include <algorithm>

namespace pc {

namespace {
constexpr float kBlendEpsilon = 1e-5f;  // summed frame deltas land just short of the blend time

bool Valid(const AnimatorLayer* layer, int state) {
  return layer && state >= 0 && static_cast<size_t>(state) < layer->states.size();
}
}  // namespace

void AnimatorLayerPlayer::Reset(const AnimatorLayer& layer) {
  layer_ = &layer;
  // For each state, the transitions that may leave it, in the order they are tried.
  candidates_.assign(layer.states.size(), {});
  waitsOnParametersOnly_.assign(layer.states.size(), 1);
  for (size_t state = 0; state < layer.states.size(); ++state) {
    std::vector<int>& list = candidates_[state];
    for (const bool fromAny : {true, false})
      for (size_t i = 0; i < layer.transitions.size(); ++i) {
        const AnimatorTransition& t = layer.transitions[i];
        const int s = static_cast<int>(state);
        // Leaves out only an "Any" transition into this same state; one authored from the state to
        // itself stays and restarts it.
        if (fromAny ? t.from == AnimatorTransition::kAnyState && t.to != s : t.from == s) {
          list.push_back(static_cast<int>(i));
          if (t.exitTime) waitsOnParametersOnly_[state] = 0;
        }
      }
  }
  quietState_ = -1;
  Jump(layer.defaultState);
}

// An index outside the layer becomes -1, which AdvanceAndChoose skips and StateName shows as
// "none".
void AnimatorLayerPlayer::Jump(int state) {
  current_ = {Valid(layer_, state) ? state : -1, 0.0};
  previous_ = {};
  blendTime_ = blendDuration_ = 0;
}

void AnimatorLayerPlayer::AdvanceAndChoose(float dt, const std::vector<const AnimationClip*>& clips,
                                           AnimatorParameters& params) {
  if (!Valid(layer_, current_.state)) return;
  current_.time += dt * Speed(current_);
  if (InTransition()) {
    previous_.time += dt * Speed(previous_);
    blendTime_ += dt;
    // Returns before any transition is tried, so a trigger set during a blend stays set until the
    // blend is over.
    if (blendTime_ + kBlendEpsilon < blendDuration_) return;
    // The blend has ended, and the same step goes on to try the transitions of the state it led
    // to.
    previous_ = {};
    blendTime_ = blendDuration_ = 0;
  }
  const size_t state = static_cast<size_t>(current_.state);
  if (state >= candidates_.size()) return;
  for (const int i : candidates_[state]) {
    const AnimatorTransition& t = layer_->transitions[static_cast<size_t>(i)];
    if (!Ready(t, clips, params)) continue;
    // Only the transition that fires uses up its triggers; those passed over leave theirs set.
    params.Consume(t);
    Start(t);
    return;
  }
  if (waitsOnParametersOnly_[state]) {
    quietState_ = current_.state;
    quietVersion_ = params.Version();
    quietSpeed_ = Speed(current_);
  }
}

float AnimatorLayerPlayer::BlendFactor() const {
  return InTransition() ? std::clamp(blendTime_ / blendDuration_, 0.0f, 1.0f) : 1.0f;
}

std::string AnimatorLayerPlayer::StateName() const {
  return Valid(layer_, current_.state) ? layer_->states[current_.state].name : "none";
}

double AnimatorLayerPlayer::Speed(const StatePlayback& p) const {
  return Valid(layer_, p.state) ? layer_->states[p.state].speed : 0.0;
}

// With a clip of 2 seconds and an exitTime of 0.75, the state must have played 1.5 seconds. The
// time is not wrapped when a clip loops, so an exitTime of 2.5 waits for two and a half rounds.
// Without a clip `played` stays 1, and an exitTime of 1.5 is never reached.
bool AnimatorLayerPlayer::Ready(const AnimatorTransition& t, const std::vector<const AnimationClip*>& clips,
                                const AnimatorParameters& params) const {
  if (t.exitTime) {
    // A state without a clip (or with an empty one) has always played to its end.
    const size_t s = static_cast<size_t>(current_.state);
    const AnimationClip* clip = s < clips.size() ? clips[s] : nullptr;
    const double played = clip && clip->length > 0 ? current_.time / clip->length : 1.0;
    if (played + kBlendEpsilon < *t.exitTime) return false;
  }
  return params.Satisfy(t);
}

void AnimatorLayerPlayer::Start(const AnimatorTransition& t) {
  // A blendDuration_ of zero means no transition is running, so an instant change goes through
  // Jump instead.
  if (t.blend <= 0) {
    Jump(t.to);
    return;
  }
  previous_ = current_;
  current_ = {t.to, 0.0};
  blendTime_ = 0;
  blendDuration_ = t.blend;
}

}  // namespace pc
