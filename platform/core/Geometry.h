#pragma once
// Geometry shared between layers: rays (camera picking, ray casts) and the static shapes that
// navigation builds its mesh from: colliders (and anything else solid and unmoving) implement
// StaticGeometry so navigation needs no knowledge of physics.
#include <vector>

#include <glm/glm.hpp>

namespace pc {

// A half-line from `origin` along the unit vector `direction` (camera picking, ray casts).
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  glm::vec3 At(float distance) const { return origin + direction * distance; }
};

struct TriangleSoup {
  std::vector<glm::vec3> vertices;  // world space
  std::vector<int> indices;         // three per triangle
};

class StaticGeometry {
 public:
  virtual ~StaticGeometry() = default;
  // True while the shape is solid, active and does not move (no dynamic body).
  virtual bool IsStaticSolid() const = 0;
  // Appends the shape's triangles in world space, counter-clockwise seen from outside
  // (cross(b - a, c - a) points out of the solid): navigation walks only on faces that point up.
  virtual void AppendTriangles(TriangleSoup& out) const = 0;
};

}  // namespace pc
