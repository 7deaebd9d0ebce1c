#pragma once
// Static shapes that navigation builds its mesh from: colliders (and anything else solid and
// unmoving) implement this so navigation needs no knowledge of physics.
#include <vector>

#include <glm/glm.hpp>

namespace pc {

struct TriangleSoup {
  std::vector<glm::vec3> vertices;  // world space
  std::vector<int> indices;         // three per triangle
};

class StaticGeometry {
 public:
  virtual ~StaticGeometry() = default;
  // True while the shape is solid, active and does not move (no dynamic body).
  virtual bool IsStaticSolid() const = 0;
  // Appends the shape's triangles in world space.
  virtual void AppendTriangles(TriangleSoup& out) const = 0;
};

}  // namespace pc
