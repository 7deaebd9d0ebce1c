/*
 * Reads sizes and masses from JSON through the plain codecs, then range-checks them; `out` is
 * written only once a value passes.
 */
#include "platform/physics/PhysicsTypes.h"

namespace pc {

bool FieldCodec<NonNegativeVec3>::Read(const json& j, NonNegativeVec3& out, const ReadContext& ctx) {
  glm::vec3 v;
  if (!FieldCodec<glm::vec3>::Read(j, v, ctx)) return false;
  // Negated so that NaN, which fails every comparison, is refused too. Zero passes here, but not
  // for PositiveFloat.
  if (!(v.x >= 0 && v.y >= 0 && v.z >= 0)) {
    ctx.Error(fmt::format("must not be negative (got {})", FieldCodec<glm::vec3>::Print(v)));
    return false;
  }
  out.value = v;
  return true;
}

bool FieldCodec<PositiveFloat>::Read(const json& j, PositiveFloat& out, const ReadContext& ctx) {
  float v = 0;
  if (!FieldCodec<float>::Read(j, v, ctx)) return false;
  if (!(v > 0)) {
    ctx.Error(fmt::format("must be above zero (got {})", FormatFloat(v)));
    return false;
  }
  out.value = v;
  return true;
}

}  // namespace pc
