#include "platform/render/Frustum.h"

namespace pc {

Frustum::Frustum(const glm::mat4& viewProjection) {
  // A point p is inside when -w <= x, y, z <= w in clip space: each side is a row sum.
  const glm::mat4 m = glm::transpose(viewProjection);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[2 * axis] = m[3] + m[axis];
    planes_[2 * axis + 1] = m[3] - m[axis];
  }
}

bool Frustum::MayContain(const Bounds& bounds) const {
  if (bounds.IsEmpty()) return true;
  for (const glm::vec4& plane : planes_) {
    // The corner of the box farthest along the plane's inward side.
    const glm::vec3 corner = glm::mix(bounds.min, bounds.max, glm::greaterThanEqual(glm::vec3(plane), glm::vec3(0.0f)));
    if (glm::dot(glm::vec3(plane), corner) + plane.w < 0.0f) return false;
  }
  return true;
}

}  // namespace pc
