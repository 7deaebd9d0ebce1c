#pragma once
// Procedural meshes: box, plane, sphere, cylinder, capsule and cone, described in data by a few
// fields ("shape", "size", "radius", "height", "segments"). Shapes are centred on the origin;
// round shapes stand along +Y, the plane lies in XZ facing +Y. Built meshes are cached by shape
// and parameters, so every renderer of the same crate shares one mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderChecks.h"

namespace pc {

enum class MeshShape { None, Box, Sphere, Cylinder, Capsule, Plane, Cone };
const std::vector<std::string>& MeshShapeNames();  // "none", "box", ... in enum order
std::string ShapeName(MeshShape shape);

struct ShapeFields {
  MeshShape shape = MeshShape::None;
  glm::vec3 size{1.0f};   // box sides; the plane uses x and z
  float radius = 0.5f;    // sphere, cylinder, capsule, cone
  float height = 2.0f;    // cylinder, capsule (caps included), cone
  int32_t segments = 24;  // around the Y axis
  bool operator==(const ShapeFields&) const = default;
};

// The shape fields of a type that derives from ShapeFields, with their checks.
template <class T>
void DescribeShape(TypeBuilder<T>& t) {
  static_assert(std::is_base_of_v<ShapeFields, T>);
  t.Enum("shape", static_cast<MeshShape T::*>(&ShapeFields::shape), MeshShapeNames())
      .Field("size", static_cast<glm::vec3 T::*>(&ShapeFields::size), checks::NotNegative3)
      .Field("radius", static_cast<float T::*>(&ShapeFields::radius), checks::NotNegative)
      .Field("height", static_cast<float T::*>(&ShapeFields::height), checks::NotNegative)
      .Field("segments", static_cast<int32_t T::*>(&ShapeFields::segments), checks::InRange(3, 256));
}

Mesh BuildBox(glm::vec3 size);
Mesh BuildPlane(glm::vec2 size);
Mesh BuildSphere(float radius, int segments);
Mesh BuildCylinder(float radius, float height, int segments);
// A capsule shorter than its diameter is a sphere.
Mesh BuildCapsule(float radius, float height, int segments);
// Base at -height/2, tip at +height/2.
Mesh BuildCone(float radius, float height, int segments);
Mesh BuildShape(const ShapeFields& shape);

// The shared mesh of a shape; nullptr for MeshShape::None or parameters that are not finite.
std::shared_ptr<const Mesh> ShapeMesh(const ShapeFields& shape);
// Meshes currently alive in the cache (tests, the console).
size_t ShapeCacheSize();

}  // namespace pc
