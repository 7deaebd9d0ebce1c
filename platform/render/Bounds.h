#pragma once
// An axis-aligned box (renderer bounds, mesh bounds). Starts empty; grows to hold what it is given.
#include <limits>

#include <glm/glm.hpp>

namespace pc {

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::infinity()};
  glm::vec3 max{-std::numeric_limits<float>::infinity()};

  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 Center() const { return IsEmpty() ? glm::vec3(0.0f) : (min + max) * 0.5f; }
  glm::vec3 Size() const { return IsEmpty() ? glm::vec3(0.0f) : max - min; }
  glm::vec3 Extents() const { return Size() * 0.5f; }
  bool Contains(glm::vec3 p, float slack = 0.0f) const {
    return glm::all(glm::greaterThanEqual(p, min - slack)) && glm::all(glm::lessThanEqual(p, max + slack));
  }

  void Encapsulate(glm::vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (b.IsEmpty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  // The box around this box's eight corners moved by `m`.
  Bounds Transformed(const glm::mat4& m) const {
    if (IsEmpty()) return {};
    Bounds out;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
      out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
  }
};

}  // namespace pc
