#pragma once
// The values of one animator's parameters: bools, and triggers that stay set until a transition
// consumes them.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace pc {

class AnimatorParameters {
 public:
  // Every parameter of `controller` at its default (no parameters for none).
  void Reset(const AnimatorController* controller);

  bool Get(int index) const { return index >= 0 && static_cast<size_t>(index) < values_.size() && values_[index]; }
  void Set(int index, bool value);
  // True when every condition of `t` holds.
  bool Satisfy(const AnimatorTransition& t) const;
  // Resets the triggers `t` tests: a transition that fires uses them up.
  void Consume(const AnimatorTransition& t);
  // "isMoving=false isDead=true", for the console.
  std::string Print() const;
  // Changes whenever a value does, so an answer worked out from the values holds while it stays.
  uint32_t Version() const { return version_; }

 private:
  const AnimatorController* controller_ = nullptr;
  std::vector<char> values_;
  uint32_t version_ = 0;
};

template <>
struct FieldCodec<AnimatorParameters> {
  static bool Read(const json&, AnimatorParameters&, const ReadContext& ctx) {
    ctx.Error("parameters are set at run time");
    return false;
  }
  static std::string Print(const AnimatorParameters& p) { return p.Print(); }
};

}  // namespace pc
