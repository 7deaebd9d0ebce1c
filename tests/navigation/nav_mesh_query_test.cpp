// Path and nearest-point queries on a floor with a wall across its middle.
#include <cmath>
#include <limits>

#include "tests/navigation/NavSceneJson.h"

namespace pc::test {
namespace {

class NavMeshQuery : public NavScene {
 protected:
  void SetUp() override {
    NavScene::SetUp();
    std::vector<json> scene = FloorWithWall();
    scene.push_back(SurfaceEntity());
    // A platform too high to climb onto: reachable only as a partial path.
    scene.push_back(BoxEntity("Shelf", {7, 1.5f, 7}, {4, 0.2f, 4}));
    Load(scene);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no query test runs without
    // a mesh.
    ASSERT_NE(Nav().Mesh(), nullptr);
  }
};

// Whether the segment a-b passes over the rectangle |x| <= hx, |z| <= hz (seen from above).
bool CrossesRect(glm::vec3 a, glm::vec3 b, float hx, float hz) {
  // Tests 101 evenly spaced points rather than solving for the crossing. On a 10 m leg they are
  // 0.1 m apart, close enough not to step over a wall 0.4 m thick.
  for (int i = 0; i <= 100; ++i) {
    const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 100.0f);
    if (std::abs(p.x) <= hx && std::abs(p.z) <= hz) return true;
  }
  return false;
}

TEST_F(NavMeshQuery, PathAroundTheWallTurnsPastItsEnd) {
  // Both points lie nearer the wall's z = 6 end, so the shortest way is not in doubt: about 13.5 m
  // around that end against about 18 m around z = -6.
  const glm::vec3 start(-5, 0, 1), end(5, 0, 2);
  NavMeshPath path;
  ASSERT_TRUE(Nav().CalculatePath(start, end, kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // With only two corners the loop over the turns below would have nothing to check and would
  // pass.
  ASSERT_GE(path.corners.size(), 3u);
  // Compares seen from above, leaving height out.
  const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec3(a.x - b.x, 0, a.z - b.z)) < 0.1f; };
  EXPECT_TRUE(near(path.corners.front(), start));
  EXPECT_TRUE(near(path.corners.back(), end));
  // Every turn lies beyond the wall's end (z = 6) and no leg crosses the wall.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(path.corners[i].z, 6.0f) << "corner " << i;
  for (size_t i = 0; i + 1 < path.corners.size(); ++i)
    EXPECT_FALSE(CrossesRect(path.corners[i], path.corners[i + 1], 0.2f, 6.0f)) << "leg " << i;
}

TEST_F(NavMeshQuery, SamplePositionFindsTheNearestPointWithinReach) {
  struct Case {
    const char* what;
    glm::vec3 point;
    float maxDistance;
    bool found;
    float distance;  // when found, within 0.15
  };
  const Case cases[] = {
      {"on the floor", {3, 0, 3}, 0.5f, true, 0.0f},
      {"a metre above the floor", {3, 1, 3}, 1.5f, true, 1.0f},
      {"a metre above, reach too short", {3, 1, 3}, 0.5f, false, 0},
      {"inside the wall", {0, 0, 0}, 1.5f, true, 0.8f},  // half the wall, the agent radius, a cell
      {"inside the wall, reach too short", {0, 0, 0}, 0.4f, false, 0},
      {"far off the floor", {30, 0, 0}, 5.0f, false, 0},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(Nav().SamplePosition(c.point, c.maxDistance, kAllAreas, hit), c.found) << c.what;
    EXPECT_EQ(hit.hit, c.found) << c.what;
    // On a miss only the flag is checked; the position and distance are not.
    if (!c.found) continue;
    EXPECT_NEAR(hit.distance, c.distance, 0.15f) << c.what;
    // The distance is the full 3D length, height included: a point 1 m above the floor is about 1
    // m from its hit.
    EXPECT_NEAR(glm::length(hit.position - c.point), hit.distance, 1e-4f) << c.what;
    EXPECT_LE(hit.distance, c.maxDistance) << c.what;
  }
}

TEST_F(NavMeshQuery, UnreachableEndGivesAPartialPathToTheNearestPoint) {
  NavMeshPath path;
  // The shelf's top is at 1.5 + 0.1 = 1.6, so the end point lies right on it. The call still
  // returns true, and only the status tells a partial path from a complete one.
  ASSERT_TRUE(Nav().CalculatePath({-5, 0, 0}, {7, 1.6f, 7}, kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_LT(path.corners.back().y, 0.5f);  // stays on the floor
}

TEST_F(NavMeshQuery, BadQueriesFailCleanly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    glm::vec3 start, end;
    float maxDistance;
    int areaMask;
  };
  const Case cases[] = {
      {"no area allowed", {-5, 0, 0}, {5, 0, 0}, 1.0f, 0},
      {"not a number", {nan, 0, 0}, {5, 0, nan}, nan, kAllAreas},
      {"negative reach, start off the mesh", {-5, 0, 30}, {5, 0, 0}, -1.0f, kAllAreas},
      {"infinite point", {-std::numeric_limits<float>::infinity(), 0, 0}, {5, 0, 40}, 1.0f, kAllAreas},
  };
  for (const Case& c : cases) {
    NavMeshPath path;
    // A stale corner is put in first, to show that a failed query empties the path instead of
    // leaving the old one.
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(Nav().CalculatePath(c.start, c.end, c.areaMask, path)) << c.what;
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid) << c.what;
    EXPECT_TRUE(path.corners.empty()) << c.what;
    NavMeshHit hit;
    // Each row serves both queries, but maxDistance is used only here. That is why the negative
    // reach row also starts at z = 30, off the mesh: the path query needs its own cause to fail.
    EXPECT_FALSE(Nav().SamplePosition(c.start, c.maxDistance, c.areaMask, hit)) << c.what;
  }
}

}  // namespace
}  // namespace pc::test
