// Big meshes cut into cells: nothing lost, each part inside one cell, and no cracks where two
// faces meet.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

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

TEST(MeshCells, AFloorUnderFourRoomsIsCutIntoCellsWithNothingLostAndTheWindingKept) {
  Mesh floor = BuildBox({16.4f, 0.2f, 16.4f});
  floor.RecalculateBounds();
  const MeshCells cells = SplitIntoCells(floor, 4.0f);
  EXPECT_EQ(cells.parts.size(), 36u);  // x and z each span six cells from -8.2 to 8.2; y is not cut
  float area = 0.0f;
  for (const MeshPart& part : cells.parts) {
    area += Area(cells.geometry, part.firstIndex, part.indexCount);
    const glm::vec3 size = part.bounds.Size();
    EXPECT_LE(std::max({size.x, size.y, size.z}), 4.0f + 1e-4f);
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
      const glm::vec3 p = cells.geometry.vertices[cells.geometry.indices[i]].position;
      const glm::vec3 n = cells.geometry.vertices[cells.geometry.indices[i]].normal;
      EXPECT_GT(glm::dot(Normal(cells.geometry, i), n), 0.0f) << "winding flipped or a sliver left";
      EXPECT_TRUE(part.bounds.Contains(p, 1e-4f));
    }
  }
  const float expected = 2 * 16.4f * 16.4f + 4 * 16.4f * 0.2f;
  EXPECT_NEAR(area, expected, expected * 1e-4f);
}

TEST(MeshCells, WhereTwoFacesMeetBothAreCutAtTheSamePoints) {
  Mesh wall = BuildBox({10.0f, 2.5f, 0.2f});
  wall.RecalculateBounds();
  const MeshCells cells = SplitIntoCells(wall, 4.0f);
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
}

}  // namespace
}  // namespace pc
