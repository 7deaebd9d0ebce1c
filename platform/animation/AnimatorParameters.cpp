/*
 * Holds one bool per parameter of the controller, at the same index. The version rises on Reset
 * and on real changes of a value, so an equal version tells a layer player that conditions still
 * come out as before.
 */
#include "platform/animation/AnimatorParameters.h"

namespace pc {

void AnimatorParameters::Reset(const AnimatorController* controller) {
  controller_ = controller;
  values_.clear();
  ++version_;
  if (!controller) return;
  for (const auto& p : controller->parameters) values_.push_back(p.defaultValue);
}

void AnimatorParameters::Set(int index, bool value) {
  // Setting the value it already has leaves the version alone, which keeps quiet layers quiet.
  if (index < 0 || static_cast<size_t>(index) >= values_.size() || bool(values_[index]) == value) return;
  values_[index] = value;
  ++version_;
}

// An empty list holds, so a transition with only an exit time depends on time alone.
bool AnimatorParameters::Satisfy(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions)
    if (Get(c.parameter) != c.value) return false;
  return true;
}

void AnimatorParameters::Consume(const AnimatorTransition& t) {
  if (!controller_) return;
  for (const auto& c : t.conditions) {
    const bool known = c.parameter >= 0 && static_cast<size_t>(c.parameter) < controller_->parameters.size();
    // Going through Set raises the version, so layers sharing these parameters try their
    // transitions again.
    if (known && controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger) Set(c.parameter, false);
  }
}

std::string AnimatorParameters::Print() const {
  std::string out;
  if (!controller_) return out;
  for (size_t i = 0; i < values_.size(); ++i)
    out += fmt::format("{}{}={}", i ? " " : "", controller_->parameters[i].name, values_[i] ? "true" : "false");
  return out;
}

}  // namespace pc
