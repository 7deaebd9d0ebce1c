#pragma once
// A float authored within [Min, Max]: scene data outside the range is a content error, and a value
// set from code is clamped, so a volume of 1.3 or -1 never reaches the mixer.
#include <algorithm>
#include <cmath>

#include "platform/core/Value.h"

namespace pc {

// Reads a number and checks it lies in [min, max]; the error names the range.
bool ReadNumberInRange(const json& j, float& out, float min, float max, const ReadContext& ctx);

template <float Min, float Max>
class BoundedFloat {
 public:
  static_assert(Min <= Max);
  BoundedFloat(float v = Min) : value_(Clamp(v)) {}  // NOLINT: implicit on purpose, like a float
  operator float() const { return value_; }          // NOLINT
  static float Clamp(float v) { return std::isnan(v) ? Min : std::clamp(v, Min, Max); }

 private:
  float value_;
};

using UnitFloat = BoundedFloat<0.0f, 1.0f>;

template <float Min, float Max>
struct FieldCodec<BoundedFloat<Min, Max>> {
  static bool Read(const json& j, BoundedFloat<Min, Max>& out, const ReadContext& ctx) {
    float v = 0;
    if (!ReadNumberInRange(j, v, Min, Max, ctx)) return false;
    out = v;
    return true;
  }
  static std::string Print(BoundedFloat<Min, Max> v) { return FormatFloat(v); }
};

}  // namespace pc
