// Procedural meshes: consistent arrays, unit normals, outward-facing triangles, bounds that
// match the parameters, and the shared cache.
#include <gtest/gtest.h>

#include "platform/render/MeshShapes.h"

namespace pc {
namespace {

// One row of the table. The counts are exact and assume 8 segments; boundsSize is the full extent
// along each axis, so a sphere of radius 0.5 has 1.
struct ShapeCase {
  const char* name;
  ShapeFields shape;
  glm::vec3 boundsSize;
  size_t vertices;
  // Bands between rings give two triangles per segment, those touching a pole one: the sphere's 5
  // rings make 8 + 32 + 8 = 48.
  size_t triangles;
};

ShapeFields Shape(MeshShape s, glm::vec3 size = glm::vec3(1.0f), float radius = 0.5f, float height = 2.0f,
                  int segments = 8) {
  return {s, size, radius, height, segments};
}

// Counts for 8 segments: rings of segments + 1 vertices (the seam is doubled), caps as fans.
const ShapeCase kShapes[] = {
    {"box", Shape(MeshShape::Box, {4, 0.1f, 2}), {4, 0.1f, 2}, 24, 12},
    {"plane", Shape(MeshShape::Plane, {3, 9, 5}), {3, 0, 5}, 4, 2},
    {"sphere", Shape(MeshShape::Sphere, {}, 0.5f), {1, 1, 1}, 5 * 9, 8 + 2 * 16 + 8},
    {"cylinder", Shape(MeshShape::Cylinder, {}, 0.25f, 3), {0.5f, 3, 0.5f}, 2 * 9 + 2 * 10, 8 * 2 + 2 * 8},
    {"capsule", Shape(MeshShape::Capsule, {}, 0.5f, 3), {1, 3, 1}, 6 * 9, 5 * 16 - 2 * 8},
    {"short capsule is a sphere", Shape(MeshShape::Capsule, {}, 0.5f, 0.2f), {1, 1, 1}, 5 * 9, 4 * 16 - 2 * 8},
    {"cone", Shape(MeshShape::Cone, {}, 0.5f, 2), {1, 2, 1}, 2 * 9 + 10, 8 + 8},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase; otherwise a failure prints raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MeshShapesTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapesTest, IsConsistentAndFacesOutward) {
  const ShapeCase& c = GetParam();
  const Mesh m = BuildShape(c.shape);
  EXPECT_EQ(m.Problem(), "");
  EXPECT_EQ(m.VertexCount(), c.vertices);
  EXPECT_EQ(m.TriangleCount(), c.triangles);
  for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
  // The plane ignores size.y: 9 is passed in and an extent of 0 is expected.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.bounds.Size()[k], c.boundsSize[k], 1e-5f) << "axis " << k;
  EXPECT_NEAR(glm::length(m.bounds.Center()), 0.0f, 1e-5f);
  for (size_t t = 0; t < m.TriangleCount(); ++t) {
    const uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c3 = m.indices[3 * t + 2];
    // With counter-clockwise winding the cross product points out of the solid. A swapped pair of
    // indices flips it against the vertex normals and makes the dot product below negative.
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c3] - m.positions[a]);
    // A triangle without area has no direction to compare, so the test stops here.
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t;
    const glm::vec3 shading = m.normals[a] + m.normals[b] + m.normals[c3];
    EXPECT_GT(glm::dot(face, shading), 0.0f) << "triangle " << t << " faces inward";
  }
}

INSTANTIATE_TEST_SUITE_P(Render, MeshShapesTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores: "short
                           // capsule is a sphere" becomes "short_capsule_is_a_sphere".
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(RenderMeshCache, SharesOneMeshPerShapeAndParameters) {
  const ShapeFields box = Shape(MeshShape::Box, {1, 2, 3});
  ShapeFields sameBoxOtherRadius = box;
  sameBoxOtherRadius.radius = 7;  // a box has no radius
  ShapeFields otherBox = box;
  otherBox.size.z = 4;

  // Held to the end of the test: the cache frees unused meshes, and a new mesh could then get the
  // same address and spoil the pointer comparisons.
  const auto a = ShapeMesh(box);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ShapeMesh(sameBoxOtherRadius), a);
  EXPECT_NE(ShapeMesh(otherBox), a);
  EXPECT_NE(ShapeMesh(Shape(MeshShape::Sphere, {1, 2, 3})), a);
  EXPECT_EQ(ShapeMesh(Shape(MeshShape::None)), nullptr);
  EXPECT_EQ(ShapeMesh(Shape(MeshShape::Box, {NAN, 1, 1})), nullptr);
}

TEST(RenderMeshCache, FreesMeshesNoOneUses) {
  // Odd parameters, so that no mesh already in the cache matches and the count really grows by
  // one.
  const ShapeFields odd = Shape(MeshShape::Cone, {}, 0.123f, 0.456f, 5);
  const size_t before = ShapeCacheSize();
  auto mesh = ShapeMesh(odd);
  EXPECT_EQ(ShapeCacheSize(), before + 1);
  mesh.reset();
  EXPECT_EQ(ShapeCacheSize(), before);
}

}  // namespace
}  // namespace pc
