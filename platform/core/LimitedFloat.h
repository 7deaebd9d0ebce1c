#pragma once
// A float authored within [Min, Max] (Max may be infinite): scene data outside is a content error
// naming file and JSON path; a value set from code is clamped, so a negative radius never reaches
// the mesh builder.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Value.h"

namespace pc {

// Reads a number and checks it lies in [min, max]; the error tells the allowed range.
bool ReadLimitedFloat(const json& j, float& out, float min, float max, const ReadContext& ctx);

template <float Min, float Max = std::numeric_limits<float>::infinity()>
class LimitedFloat {
 public:
  static_assert(Min <= Max);
  LimitedFloat(float v = Min) : value_(Clamp(v)) {}  // NOLINT: implicit on purpose, like a float
  operator float() const { return value_; }          // NOLINT
  static float Clamp(float v) { return std::isnan(v) ? Min : std::clamp(v, Min, Max); }

 private:
  float value_;
};

using NonNegativeFloat = LimitedFloat<0.0f>;
using UnitFloat = LimitedFloat<0.0f, 1.0f>;

template <float Min, float Max>
struct FieldCodec<LimitedFloat<Min, Max>> {
  static bool Read(const json& j, LimitedFloat<Min, Max>& out, const ReadContext& ctx) {
    float v = 0;
    if (!ReadLimitedFloat(j, v, Min, Max, ctx)) return false;
    out = v;
    return true;
  }
  static std::string Print(LimitedFloat<Min, Max> v) { return FormatFloat(v); }
};

}  // namespace pc
