#pragma once
// What a camera can see: the six planes of its view volume, taken from its view-projection
// matrix. The renderer skips what lies wholly outside them, which costs software GL nothing then.
#include <array>

#include <glm/glm.hpp>

#include "platform/render/Bounds.h"

namespace pc {

class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when `bounds` lies wholly outside one of the planes; empty bounds (an unknown
  // extent) are kept. A box near a corner of the volume may be kept though it is not seen.
  bool MayContain(const Bounds& bounds) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz towards the inside, w the offset; unnormalised
};

}  // namespace pc
