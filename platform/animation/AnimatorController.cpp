/*
 * Turns a controller's JSON into parameters and layers in which transitions and conditions refer
 * to states and parameters by index. ReadAsset reads the parameters before the layers, and
 * ReadLayer the states before the default state and the transitions, because the later steps look
 * names up in what the earlier ones stored. A reader that fails reports through the ReadContext
 * and returns false, while its caller goes on with the next item, so one load can list several
 * errors. The controller is handed out only when nothing failed.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AssetReading.h"

namespace pc {

namespace {

constexpr std::string_view kAny = "Any";

// Called before the new item is pushed, so an item never matches itself.
template <class T>
bool HasName(const std::vector<T>& items, std::string_view name) {
  for (const auto& item : items)
    if (item.name == name) return true;
  return false;
}

bool ReadParameter(const json& j, AnimatorController& controller, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a parameter", ctx)) return false;
  AnimatorParameter p;
  std::string type = "bool";
  bool ok = anim::CheckKeys(j, {"name", "type", "default"}, ctx);
  // The call stands before `&& ok` so that it runs, and reports its own error, even after an
  // earlier one failed. The other readers keep the same order.
  ok = anim::ReadRequired(j, "name", p.name, ctx) && ok;
  ok = anim::ReadOptional(j, "type", type, ctx) && ok;
  ok = anim::ReadOptional(j, "default", p.defaultValue, ctx) && ok;
  if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    // Tests for the key and not its value, so even "default": false is refused on a trigger.
    if (j.contains("default")) {
      ctx.At("default").Error("a trigger starts unset and takes no default");
      ok = false;
    }
  } else if (type != "bool") {
    ctx.At("type").Error("expected \"bool\" or \"trigger\"");
    ok = false;
  }
  // A duplicate is not stored, unlike other broken parameters: conditions on the name then resolve
  // to the first one.
  if (HasName(controller.parameters, p.name)) {
    ctx.At("name").Error(fmt::format("a second parameter named \"{}\"", p.name));
    return false;
  }
  controller.parameters.push_back(std::move(p));  // even when broken, so conditions on it add no errors
  return ok;
}

// A null clip leaves `out` empty and succeeds, just like leaving the key out; anything else must
// be the name of a clip that can be found.
bool ReadClip(const json& j, std::shared_ptr<const AnimationClip>& out, const ReadContext& ctx) {
  if (j.is_null()) return true;
  if (!j.is_string()) {
    ctx.Error("expected the name of an AnimationClip");
    return false;
  }
  std::shared_ptr<const Asset> found;
  FindAssetByName(ctx, j.get<std::string>(), typeid(AnimationClip), found);
  // The cast gives null both when nothing was found and when the asset is of another type, so the
  // one test below covers both.
  out = std::dynamic_pointer_cast<const AnimationClip>(found);
  if (!out) ctx.Error(fmt::format("no AnimationClip named \"{}\"", j.get<std::string>()));
  return out != nullptr;
}

bool ReadState(const json& j, AnimatorLayer& layer, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a state", ctx)) return false;
  AnimatorState s;
  bool ok = anim::CheckKeys(j, {"name", "clip", "speed", "loop"}, ctx);
  ok = anim::ReadRequired(j, "name", s.name, ctx) && ok;
  if (j.contains("clip")) ok = ReadClip(j["clip"], s.clip, ctx.At("clip")) && ok;
  ok = anim::ReadOptional(j, "speed", s.speed, ctx) && ok;
  ok = anim::ReadOptional(j, "loop", s.loop, ctx) && ok;
  // If such a state were stored, no transition could start from it by name, since ReadStateName
  // tests for "Any" before it looks through the states.
  if (s.name == kAny) {
    ctx.At("name").Error("\"Any\" names every state in transitions and cannot name one state");
    return false;
  }
  if (HasName(layer.states, s.name)) {
    ctx.At("name").Error(fmt::format("a second state named \"{}\"", s.name));
    return false;
  }
  layer.states.push_back(std::move(s));  // even when broken, so transitions to it add no errors
  return ok;
}

// Resolves the state named under `key` to its index in layer.states, so the states must all be
// read by then. kAnyState and FindState's "not found" are both -1: callers have to go by the
// returned bool, never by the sign of `out`. Where "Any" is not allowed it is looked up like any
// other name and fails, as ReadState lets no state have it.
bool ReadStateName(const json& j, std::string_view key, const AnimatorLayer& layer, bool anyAllowed, int& out,
                   const ReadContext& ctx) {
  std::string name;
  if (!anim::ReadRequired(j, key, name, ctx)) return false;
  if (anyAllowed && name == kAny) {
    out = AnimatorTransition::kAnyState;
    return true;
  }
  out = layer.FindState(name);
  if (out < 0) ctx.At(key).Error(fmt::format("no state named \"{}\" in layer \"{}\"", name, layer.name));
  return out >= 0;
}

bool ReadCondition(const json& j, const AnimatorController& controller, AnimatorTransition& t, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a condition", ctx)) return false;
  AnimatorCondition c;
  std::string name;
  bool ok = anim::CheckKeys(j, {"parameter", "equals"}, ctx);
  ok = anim::ReadRequired(j, "parameter", name, ctx) && ok;
  ok = anim::ReadOptional(j, "equals", c.value, ctx) && ok;
  // Stops here because the lookup below needs a name that was read properly.
  if (!ok) return false;
  c.parameter = controller.FindParameter(name);
  if (c.parameter < 0) {
    ctx.At("parameter").Error(fmt::format("no parameter named \"{}\"", name));
    return false;
  }
  // Leaving out "equals" keeps the default true and passes; only an explicit false is refused.
  if (controller.parameters[c.parameter].type == AnimatorParameterType::Trigger && !c.value) {
    ctx.At("equals").Error(fmt::format("\"{}\" is a trigger: its condition is that it is set", name));
    return false;
  }
  t.conditions.push_back(c);
  return true;
}

// Stores the transition only when all of it was read without error. Nothing refers to a transition
// by name, so dropping a broken one causes no further errors, as dropping a state would.
bool ReadTransition(const json& j, const AnimatorController& controller, AnimatorLayer& layer, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a transition", ctx)) return false;
  AnimatorTransition t;
  bool ok = anim::CheckKeys(j, {"from", "to", "conditions", "blend", "exitTime"}, ctx);
  ok = ReadStateName(j, "from", layer, true, t.from, ctx) && ok;
  ok = ReadStateName(j, "to", layer, false, t.to, ctx) && ok;
  ok = anim::ReadOptional(j, "blend", t.blend, ctx) && ok;
  // Zero is allowed and means no blend: the layer player then jumps straight to the target state.
  if (t.blend < 0) {
    ctx.At("blend").Error("the blend time must be zero or more");
    ok = false;
  }
  ok = anim::ReadOptional(j, "exitTime", t.exitTime, ctx) && ok;
  if (t.exitTime && *t.exitTime < 0) {
    ctx.At("exitTime").Error("the exit time must be zero or more");
    ok = false;
  }
  const json* conditions = nullptr;
  ok = anim::FindList(j, "conditions", conditions, ctx) && ok;
  if (conditions)
    for (size_t i = 0; i < conditions->size(); ++i)
      ok = ReadCondition((*conditions)[i], controller, t, ctx.At("conditions").At(i)) && ok;
  // Such a transition would be ready on every step, because an empty condition list counts as
  // satisfied. This is tested only while `ok` holds, since conditions that failed to read also
  // leave the list empty and were reported already.
  if (ok && t.conditions.empty() && !t.exitTime) {
    ctx.Error("a transition needs conditions or an exit time");
    ok = false;
  }
  if (ok) layer.transitions.push_back(std::move(t));
  return ok;
}

bool ReadLayer(const json& j, AnimatorController& controller, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a layer", ctx)) return false;
  AnimatorLayer layer;
  bool ok = anim::CheckKeys(j, {"name", "weight", "defaultState", "states", "transitions"}, ctx);
  ok = anim::ReadRequired(j, "name", layer.name, ctx) && ok;
  ok = anim::ReadOptional(j, "weight", layer.weight, ctx) && ok;
  if (layer.weight < 0 || layer.weight > 1) {
    ctx.At("weight").Error("the weight must be between 0 and 1");
    ok = false;
  }
  if (HasName(controller.layers, layer.name)) {
    ctx.At("name").Error(fmt::format("a second layer named \"{}\"", layer.name));
    ok = false;
  }
  const json* states = nullptr;
  // An absent list and an empty one are the same mistake here; the default state of index 0 relies
  // on there being a first state.
  if (anim::FindList(j, "states", states, ctx) && (!states || states->empty())) {
    ctx.At("states").Error("a layer needs at least one state");
    ok = false;
  }
  // An empty list gets past this point with `ok` already false, so the remaining keys are still
  // checked.
  if (!states) return false;
  for (size_t i = 0; i < states->size(); ++i) ok = ReadState((*states)[i], layer, ctx.At("states").At(i)) && ok;
  // Has to follow the loop over the states, or no name would be found. A failed lookup leaves -1
  // in defaultState, but then the layer is dropped.
  if (j.contains("defaultState")) ok = ReadStateName(j, "defaultState", layer, false, layer.defaultState, ctx) && ok;
  const json* transitions = nullptr;
  ok = anim::FindList(j, "transitions", transitions, ctx) && ok;
  if (transitions)
    for (size_t i = 0; i < transitions->size(); ++i)
      ok = ReadTransition((*transitions)[i], controller, layer, ctx.At("transitions").At(i)) && ok;
  // A dropped layer shifts the indices of those after it, which does no harm because ReadAsset
  // then returns no controller at all.
  if (ok) controller.layers.push_back(std::move(layer));
  return ok;
}

}  // namespace

int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Compares the names of the clips, not of the states, and passes over states that have no clip.
bool AnimatorController::UsesClip(std::string_view clipName) const {
  for (const auto& layer : layers)
    for (const auto& state : layer.states)
      if (state.clip && state.clip->name == clipName) return true;
  return false;
}

std::shared_ptr<Asset> AnimatorController::ReadAsset(const json& j, const ReadContext& ctx) {
  auto controller = std::make_shared<AnimatorController>();
  bool ok = anim::CheckKeys(j, {"kind", "name", "parameters", "layers"}, ctx);
  const json* parameters = nullptr;
  ok = anim::FindList(j, "parameters", parameters, ctx) && ok;
  if (parameters)
    for (size_t i = 0; i < parameters->size(); ++i)
      ok = ReadParameter((*parameters)[i], *controller, ctx.At("parameters").At(i)) && ok;
  const json* layers = nullptr;
  if (anim::FindList(j, "layers", layers, ctx) && (!layers || layers->empty())) {
    ctx.At("layers").Error("a controller needs at least one layer");
    ok = false;
  }
  // Without a list there are no layers to read; an empty list falls through to the end and gives
  // nullptr there, as `ok` is false.
  if (!layers) return nullptr;
  for (size_t i = 0; i < layers->size(); ++i) ok = ReadLayer((*layers)[i], *controller, ctx.At("layers").At(i)) && ok;
  return ok ? controller : nullptr;
}

}  // namespace pc
