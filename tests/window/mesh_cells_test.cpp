// Big meshes cut into cells: nothing lost, each part inside one cell, and no cracks where two
// faces meet.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshShapes.h"
#include "platform/window/MeshCells.h"

namespace pc {
namespace {

float Area(const SceneGeometry& g, uint32_t first, uint32_t count) {
  float area = 0.0f;
  for (uint32_t i = first; i < first + count; i += 3) {
    const glm::vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                    c = g.vertices[g.indices[i + 2]].position;
    area += 0.5f * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

glm::vec3 Normal(const SceneGeometry& g, uint32_t i) {
  const glm::vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                  c = g.vertices[g.indices[i + 2]].position;
  return glm::cross(b - a, c - a);
}

TEST(MeshCells, AFloorUnderFourRoomsIsCutIntoCellsOfOneFacingWithNothingLostAndTheWindingKept) {
  Mesh floor = BuildBox({16.4f, 0.2f, 16.4f});
  floor.RecalculateBounds();
  const MeshCells cells = SplitIntoCells(floor, 4.0f, 1.0f);
  // x and z each span six cells from -8.2 to 8.2 (y is not cut): 36 cells of top, of bottom
  // and of edges, 20 of them along the rim.
  EXPECT_EQ(cells.parts.size(), 2 * 36u + 20u);
  float area = 0.0f;
  for (const MeshPart& part : cells.parts) {
    area += Area(cells.geometry, part.firstIndex, part.indexCount);
    const glm::vec3 size = part.bounds.Size();
    EXPECT_LE(std::max({size.x, size.y, size.z}), 4.0f + 1e-4f);
    // The top's and the bottom's parts are flat; of the rim's, those at a corner hold faces of
    // two ways.
    if (std::abs(part.bounds.Center().y) > 0.09f) {
      EXPECT_TRUE(part.facing);
    }
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
      const glm::vec3 p = cells.geometry.vertices[cells.geometry.indices[i]].position;
      const glm::vec3 n = cells.geometry.vertices[cells.geometry.indices[i]].normal;
      EXPECT_GT(glm::dot(Normal(cells.geometry, i), n), 0.0f) << "winding flipped or a sliver left";
      EXPECT_TRUE(part.bounds.Contains(p, 1e-4f));
      if (!part.facing) continue;
      EXPECT_GT(glm::dot(part.facing->normal, n), 0.0f);
      EXPECT_FALSE(part.facing->Behind(p + n * 0.01f));
      EXPECT_TRUE(part.facing->Behind(p - n * 0.01f));
    }
  }
  // The vertices for per-vertex light: no triangle edge on the top longer than the spacing's diagonal.
  for (uint32_t i = 0; i < cells.geometry.indices.size(); ++i) {
    const glm::vec3 a = cells.geometry.vertices[cells.geometry.indices[i]].position;
    const glm::vec3 b = cells.geometry.vertices[cells.geometry.indices[i % 3 == 2 ? i - 2 : i + 1]].position;
    EXPECT_LE(glm::distance(a, b), std::sqrt(2.0f) + 1e-4f);
  }
  const float expected = 2 * 16.4f * 16.4f + 4 * 16.4f * 0.2f;
  EXPECT_NEAR(area, expected, expected * 1e-4f);
}

TEST(MeshCells, WhereTwoFacesMeetBothAreCutAtTheSamePoints) {
  Mesh wall = BuildBox({10.0f, 2.5f, 0.2f});
  wall.RecalculateBounds();
  const MeshCells cells = SplitIntoCells(wall, 4.0f, 1.0f);
  // Points on the wall's top front edge (y = 1.25, z = 0.1), from the front face and the top face.
  std::set<std::tuple<float, float, float>> front, top;
  for (const SceneVertex& v : cells.geometry.vertices) {
    if (v.position.y != 1.25f || v.position.z != 0.1f) continue;
    if (v.normal.z > 0.5f) front.insert({v.position.x, v.position.y, v.position.z});
    if (v.normal.y > 0.5f) top.insert({v.position.x, v.position.y, v.position.z});
  }
  EXPECT_EQ(front, top);
  EXPECT_TRUE(front.count({4.0f, 1.25f, 0.1f}) && front.count({-4.0f, 1.25f, 0.1f}) && front.count({0.0f, 1.25f, 0.1f}));
}

TEST(MeshCells, AMeshWithinOneCellStaysWhole) {
  Mesh box = BuildBox({1, 2, 3});
  box.RecalculateBounds();
  const MeshCells cells = SplitIntoCells(box, 4.0f);
  ASSERT_EQ(cells.parts.size(), 1u);
  EXPECT_EQ(cells.parts[0].indexCount, box.indices.size());
  EXPECT_EQ(cells.geometry.vertices.size(), box.positions.size());
  EXPECT_FALSE(cells.parts[0].facing) << "its sides face six ways";
}

TEST(MeshCells, AFacingPlaneMovesWithItsMesh) {
  // The top of a unit box, put on its side by a turn, stretched and moved.
  const FacingPlane top{{0, 1, 0}, 0.5f};
  const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::radians(90.0f), {0, 0, 1}),
                                 {1, 3, 1});
  const FacingPlane moved = top.Transformed(m);
  for (const glm::vec3 p : {glm::vec3{0.3f, 0.51f, -0.2f}, glm::vec3{-0.4f, 0.49f, 0.1f}, glm::vec3{2, -4, 7}})
    EXPECT_EQ(moved.Behind(glm::vec3(m * glm::vec4(p, 1.0f))), top.Behind(p)) << p.x << " " << p.y << " " << p.z;
}

}  // namespace
}  // namespace pc
