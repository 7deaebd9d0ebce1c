#pragma once
// The side of a flat face: what lies on or behind it is neither seen by its front nor lit by it.
#include <glm/glm.hpp>

namespace pc {

struct FacingPlane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // towards the front; any length
  float offset = 0.0f;                 // the front is where dot(normal, p) > offset

  bool Behind(glm::vec3 p) const { return glm::dot(normal, p) <= offset; }
  // How far `p` is in front of the plane (negative behind it), in the units of `p`.
  float Height(glm::vec3 p) const { return (glm::dot(normal, p) - offset) / glm::length(normal); }
  // The same plane after `m` (an affine transform) moved what it bounds.
  FacingPlane Transformed(const glm::mat4& m) const {
    // A point p of the plane moves to A p + t; the normal moves by the inverse transpose of A,
    // and dot(n', A p + t) = dot(n, p) + dot(n', t).
    const glm::vec3 n = glm::transpose(glm::inverse(glm::mat3(m))) * normal;
    return {n, offset + glm::dot(n, glm::vec3(m[3]))};
  }
};

}  // namespace pc
