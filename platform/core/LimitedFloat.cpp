/*
 * Reads a number through the plain float codec and refuses it outside the given range, leaving out
 * untouched on failure.
 */
#include "platform/core/LimitedFloat.h"

namespace pc {

bool ReadLimitedFloat(const json& j, float& out, float min, float max, const ReadContext& ctx) {
  float v = 0;
  if (!FieldCodec<float>::Read(j, v, ctx)) return false;
  // Negated so that NaN, which fails both comparisons, is refused too.
  if (!(v >= min && v <= max)) {
    ctx.Error(std::isinf(max) ? fmt::format("{} is out of range: expected at least {}", FormatFloat(v), FormatFloat(min))
                              : fmt::format("{} is out of range: expected a number from {} to {}", FormatFloat(v),
                                            FormatFloat(min), FormatFloat(max)));
    return false;
  }
  out = v;
  return true;
}

}  // namespace pc
