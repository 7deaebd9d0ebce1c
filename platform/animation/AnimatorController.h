#pragma once
// An animator controller: named parameters and layers of states joined by transitions. Shared
// by every animator that uses it and never changed at run time.
//   {"kind": "AnimatorController", "name": "Pest",
//    "parameters": [{"name": "isMoving", "type": "bool", "default": false}, {"name": "isDead", "type": "trigger"}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Move", "clip": "Move", "speed": 1.5},
//                 {"name": "Dead", "clip": "Dead", "loop": false}],
//      "transitions": [{"from": "Idle", "to": "Move", "conditions": [{"parameter": "isMoving", "equals": true}], "blend": 0.2},
//                      {"from": "Any", "to": "Dead", "conditions": [{"parameter": "isDead"}]}]}]}
// A state may leave out its clip (it then poses nothing). "defaultState" defaults to the first
// state. A transition needs conditions or an "exitTime": the fraction of the source state's clip
// that must have played before it may fire. "blend" is in seconds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace pc {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultValue = false;  // triggers start unset
};

// Holds when the parameter has `value`; a trigger condition holds while the trigger is set.
struct AnimatorCondition {
  int parameter = 0;
  bool value = true;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float blend = 0;
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty
  float speed = 1;
  std::optional<bool> loop;  // overrides the clip's own flag

  // Whether the state loops while it plays `played` (its clip or an override's).
  bool Loops(const AnimationClip* played) const { return loop.value_or(played && played->loop); }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int FindState(std::string_view stateName) const;  // -1 when there is none
};

class AnimatorController : public Asset {
 public:
  static std::shared_ptr<Asset> ReadAsset(const json& j, const ReadContext& ctx);

  int FindParameter(std::string_view parameterName) const;  // -1 when there is none
  // True when some state of some layer plays the clip named `clipName`.
  bool UsesClip(std::string_view clipName) const;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;  // at least one
};

}  // namespace pc
