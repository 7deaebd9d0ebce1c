// Corridor corners: the same answer as Detour's findCorners, with the turns past the first corner
// taken from the last answer only while they cannot have changed.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/navigation/CorridorCorners.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "tests/navigation/NavTestScene.h"

namespace pc::test {
namespace {

std::shared_ptr<NavMesh> HouseMesh() {
  NavMeshBuildResult built = BuildNavMesh(BoxesToTriangles(HouseBoxes()), {});
  EXPECT_NE(built.mesh, nullptr) << built.error;
  return std::move(built.mesh);
}

// Compares bit for bit with the corridor's own answer; returns how many corners it has.
int ExpectSameAsDetour(CorridorCorners& corners, dtPathCorridor& corridor, const std::shared_ptr<NavMesh>& mesh,
                       const dtQueryFilter& filter) {
  CorridorCorners::Corners want;
  want.count = corridor.findCorners(&want.points[0].x, want.flags.data(), want.polys.data(),
                                    CorridorCorners::kMaxCorners, &mesh->Query(), &filter);
  const CorridorCorners::Corners& got = corners.Find(corridor, mesh);
  EXPECT_EQ(got.count, want.count);
  for (int i = 0; i < std::min(got.count, want.count); ++i) {
    EXPECT_EQ(std::memcmp(&got.points[i], &want.points[i], sizeof(glm::vec3)), 0) << "corner " << i;
    EXPECT_EQ(got.flags[i], want.flags[i]) << "corner " << i;
    EXPECT_EQ(got.polys[i], want.polys[i]) << "corner " << i;
  }
  return want.count;
}

bool Plan(const NavMesh& mesh, dtPathCorridor& corridor, glm::vec3 from, glm::vec3 to, const dtQueryFilter& filter) {
  const auto start = mesh.Snap(from, filter);
  if (!start) return false;
  const NavMesh::Corridor path = mesh.FindCorridor(*start, to, filter);
  if (path.status == NavMeshPathStatus::Invalid) return false;
  corridor.reset(start->poly, &start->position.x);
  corridor.setCorridor(&path.end.x, path.polys.data(), static_cast<int>(path.polys.size()));
  return true;
}

// Walkers cross the house from room to room, now and then heading somewhere else on the way (a
// new target past the same door, or a new corridor), and the answer matches Detour's every step.
TEST(CorridorCorners, MatchesFindCornersStepByStepWhileWalkingAndReplanning) {
  const std::shared_ptr<NavMesh> mesh = HouseMesh();
  ASSERT_NE(mesh, nullptr);
  const dtQueryFilter filter = NavMesh::Filter(kAllAreas);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-7.5f, 7.5f);
  const auto randomPoint = [&] { return glm::vec3(coord(rng), 0, coord(rng)); };

  int steps = 0, reused = 0, found = 0;
  for (int walk = 0; walk < 40; ++walk) {
    dtPathCorridor corridor;
    corridor.init(NavMesh::kMaxCorridorPolys);
    if (!Plan(*mesh, corridor, randomPoint(), randomPoint(), filter)) continue;
    CorridorCorners corners;
    for (int step = 0; step < 400; ++step, ++steps) {
      const int count = ExpectSameAsDetour(corners, corridor, mesh, filter);
      if (::testing::Test::HasFailure()) FAIL() << "walk " << walk << ", step " << step;
      (corners.LastReused() ? reused : found)++;
      if (count == 0) break;
      if (step % 97 == 96) {  // a new goal from where the walker stands
        const float* at = corridor.getPos();
        if (!Plan(*mesh, corridor, {at[0], at[1], at[2]}, randomPoint(), filter)) break;
        continue;
      }
      if (step % 61 == 60) {  // the target moves a little
        const float* t = corridor.getTarget();
        const glm::vec3 moved(t[0] + 0.3f, t[1], t[2] - 0.2f);
        corridor.moveTargetPosition(&moved.x, &mesh->Query(), &filter);
        continue;
      }
      const glm::vec3 from(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
      const glm::vec3 toward = corners.Last().points[0] - from;
      const float length = glm::length(toward);
      const glm::vec3 next = length > 0.07f ? from + toward * (0.07f / length) : corners.Last().points[0];
      corridor.movePosition(&next.x, &mesh->Query(), &filter);
    }
  }
  EXPECT_GT(steps, 2000);
  EXPECT_GT(reused, steps / 10);  // the reuse is exercised, not only the full query
  EXPECT_GT(found, steps / 10);
}

// A corridor cut short before its target, or another mesh with the very same polygon numbers (an
// identical build), is found anew even where the first corner stays the same.
TEST(CorridorCorners, FindsAgainWhenTheCorridorAheadOrTheMeshChanges) {
  const std::shared_ptr<NavMesh> first = HouseMesh(), second = HouseMesh();
  ASSERT_TRUE(first && second);
  const dtQueryFilter filter = NavMesh::Filter(kAllAreas);
  dtPathCorridor corridor;
  corridor.init(NavMesh::kMaxCorridorPolys);
  ASSERT_TRUE(Plan(*first, corridor, {-2, 0, -6.5f}, {2, 0, 6.5f}, filter));  // through two doors

  CorridorCorners corners;
  ASSERT_GE(ExpectSameAsDetour(corners, corridor, first, filter), 3);
  EXPECT_FALSE(corners.LastReused());
  const int full = ExpectSameAsDetour(corners, corridor, first, filter);
  EXPECT_TRUE(corners.LastReused());

  const std::vector<dtPolyRef> polys(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
  const glm::vec3 target(corridor.getTarget()[0], corridor.getTarget()[1], corridor.getTarget()[2]);
  corridor.setCorridor(&target.x, polys.data(), static_cast<int>(polys.size()) - 1);
  EXPECT_NE(ExpectSameAsDetour(corners, corridor, first, filter), 0);
  EXPECT_FALSE(corners.LastReused());
  corridor.setCorridor(&target.x, polys.data(), static_cast<int>(polys.size()));
  EXPECT_EQ(ExpectSameAsDetour(corners, corridor, first, filter), full);

  ExpectSameAsDetour(corners, corridor, second, filter);
  EXPECT_FALSE(corners.LastReused());
}

}  // namespace
}  // namespace pc::test
