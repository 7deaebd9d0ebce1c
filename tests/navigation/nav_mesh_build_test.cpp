// Building the scene's mesh: which geometry counts, the cache, content errors, bad input.
#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "tests/navigation/NavSceneJson.h"

namespace pc::test {
namespace {

using NavMeshBuild = NavScene;

// Corners of the path across the wall: 2 when nothing is in the way.
size_t CornersAcross(NavMeshWorld& nav) {
  NavMeshPath path;
  // A failed query counts as 0 corners, so a caller's "more than 2" check is true only when a path
  // exists and bends at least once.
  return nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, kAllAreas, path) ? path.corners.size() : 0;
}

TEST_F(NavMeshBuild, ObstacleLayersCarveTheFloorButTheirTopsAreNeverWalkedOn) {
  // A wide slab 1 m up (a roof, a table top) on the "Wall" layer, over a floor on "Default".
  const glm::vec3 onTop{0, 1.0f, 0}, besideIt{6, 0, 0};
  // The slab's centre is at 0.95 and it is 0.1 thick, so its top lies at y = 1.0, exactly where
  // onTop asks. It reaches 2 m from the middle, which leaves besideIt at x = 6 over bare floor.
  struct Case {
    const char* what;
    json surface;
    bool topWalked;
  };
  const Case cases[] = {
      {"walked on", {{"layers", json::array({"Default", "Wall"})}}, true},
      {"an obstacle", {{"layers", json::array({"Default"})}, {"obstacleLayers", json::array({"Wall"})}}, false},
      {"named in both: walked on", {{"layers", json::array({"Default", "Wall"})}, {"obstacleLayers", json::array({"Wall"})}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load({BoxEntity("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}),
          BoxEntity("Slab", {0, 0.95f, 0}, {4, 0.1f, 4}, {{"layer", "Wall"}}), SurfaceEntity(c.surface)});
    NavMeshHit hit;
    // The 0.2 m reach matters: the floor is 1 m below this point, so a hit can only come from the
    // slab's top, not from the floor under it.
    const bool top = Nav().SamplePosition(onTop, 0.2f, kAllAreas, hit);
    EXPECT_EQ(top, c.topWalked);
    // Guards against passing for the wrong reason: the floor has to stay walkable in every case,
    // so a missing top means the slab was left out, not that the whole mesh is.
    EXPECT_TRUE(Nav().SamplePosition(besideIt, 0.2f, kAllAreas, hit));
  }
}

TEST_F(NavMeshBuild, OnlyActiveStaticGeometryOnTheChosenLayersCounts) {
  struct Case {
    const char* what;
    json wall;     // extra keys of the wall entity (or its box)
    json surface;  // surface fields
    bool blocks;
  };
  // Each row changes one thing about the wall or the surface's layers. The last row differs from
  // the third in naming the wall's layer as an obstacle layer, and that alone makes it block.
  const Case cases[] = {
      {"a plain wall", json::object(), json::object(), true},
      {"a wall on a chosen layer", {{"layer", "Wall"}}, {{"layers", json::array({"Default", "Wall"})}}, true},
      {"a wall on another layer", {{"layer", "Wall"}}, {{"layers", json::array({"Default", "Floor"})}}, false},
      {"an inactive wall", {{"active", false}}, json::object(), false},
      {"a disabled wall", {{"enabled", false}}, json::object(), false},
      {"a moving wall", {{"isStatic", false}}, json::object(), false},
      {"a wall on an obstacle layer", {{"layer", "Wall"}},
       {{"layers", json::array({"Default"})}, {"obstacleLayers", json::array({"Wall"})}}, true},
  };
  for (const Case& c : cases) {
    std::vector<json> scene = FloorWithWall(c.wall);
    scene.push_back(SurfaceEntity(c.surface));
    Load(scene);
    // A straight path has two corners, start and end; a third means the path had to turn around
    // the wall.
    EXPECT_EQ(CornersAcross(Nav()) > 2, c.blocks) << c.what;
  }
}

TEST_F(NavMeshBuild, ReloadingAnUnchangedSceneReusesItsMesh) {
  std::vector<json> scene = FloorWithWall();
  scene.push_back(SurfaceEntity());
  Load(scene);
  EXPECT_EQ(Nav().BuildCount(), 1);
  // Only the address is kept, to compare after the reload. The build count is checked as well,
  // because a new mesh could by chance be given the address of a freed one.
  const NavMesh* first = Nav().Mesh().get();

  Load(scene);
  EXPECT_EQ(Nav().BuildCount(), 1);
  EXPECT_EQ(Nav().Mesh().get(), first);

  // Changed geometry or settings build anew.
  std::vector<json> moved = FloorWithWall({{"position", Vec({2, 1, 0})}});
  moved.push_back(SurfaceEntity());
  Load(moved);
  EXPECT_EQ(Nav().BuildCount(), 2);
  // The surface was pushed last, so back() replaces it and leaves the geometry as first loaded.
  // The agent radius is then the only difference from the first mesh, and it must be enough for a
  // third build.
  scene.back() = SurfaceEntity({{"agentRadius", 0.3}});
  Load(scene);
  EXPECT_EQ(Nav().BuildCount(), 3);

  // Nothing has changed since the last load, yet the count goes from 3 to 4: Rebuild does not
  // settle for the cached mesh.
  Nav().Rebuild();
  EXPECT_EQ(Nav().BuildCount(), 4);
  EXPECT_NE(Nav().Mesh(), nullptr);
}

TEST_F(NavMeshBuild, OutOfRangeSettingsAreContentErrors) {
  struct Case {
    json entity;
    const char* error;
  };
  // Every scene here holds a single entity, hence /entities/0 in each expected message.
  const Case cases[] = {
      {SurfaceEntity({{"agentRadius", -0.5}}), "/entities/0/components/0/agentRadius: -0.5 is out of range: expected at least 0"},
      {SurfaceEntity({{"agentHeight", 0}}), "/entities/0/components/0/agentHeight: 0 is out of range: expected at least 0.01"},
      {SurfaceEntity({{"cellSize", -1}}), "/entities/0/components/0/cellSize: -1 is out of range: expected at least 0.01"},
      {SurfaceEntity({{"agentMaxSlope", 95}}), "/entities/0/components/0/agentMaxSlope: 95 is out of range: expected a number from 0 to 89"},
      {SurfaceEntity({{"cellHeight", "tall"}}), "/entities/0/components/0/cellHeight: expected a number"},
      {AgentEntity("Pest", {0, 0, 0}, {{"speed", -2}}), "/entities/0/components/0/speed: -2 is out of range: expected at least 0"},
      {AgentEntity("Pest", {0, 0, 0}, {{"stoppingDistance", -1}}), "/entities/0/components/0/stoppingDistance: -1 is out of range: expected at least 0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(w.LoadSceneJson(SceneText({c.entity}), &errors));
    // Comparing the whole list also proves that one bad field gives exactly one error, with the
    // file name in front.
    EXPECT_EQ(errors, std::vector<std::string>{std::string("fixture.json: ") + c.error});
  }
}

TEST_F(NavMeshBuild, ScenesWithoutAMeshAnswerNoToEveryQuery) {
  const std::vector<std::vector<json>> scenes = {
      FloorWithWall(),                                        // no surface
      {SurfaceEntity()},                                      // no geometry
      {SurfaceEntity({{"layers", "Water"}}), FloorWithWall()[0]},  // nothing on its layers
  };
  for (const auto& scene : scenes) {
    Load(scene);
    EXPECT_EQ(Nav().Mesh(), nullptr);
    NavMeshHit hit;
    NavMeshPath path;
    // A reach of 10 m rules out distance as the cause in the scenes that have a floor; the query
    // fails because there is no mesh.
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 10, kAllAreas, hit));
    EXPECT_FALSE(Nav().CalculatePath({-5, 0, 0}, {5, 0, 0}, kAllAreas, path));
    EXPECT_FALSE(Nav().Rebuild());
  }
  // Takes the lines these loads logged, so that they are not left for whatever reads the log next.
  log::TakeLines();
}

TEST(NavMeshBuilder, BadGeometryIsRefusedWithAReason) {
  const TriangleSoup floor = BoxesToTriangles({{{0, 0, 0}, {4, 0.2f, 4}}});
  struct Case {
    const char* what;
    TriangleSoup geometry;
    NavMeshBuildSettings settings;
    const char* reason;
  };
  // Each bad soup is a copy of the good floor with a single defect, so the reason given can be
  // traced to that defect.
  TriangleSoup badIndex = floor;
  badIndex.indices.back() = 999;
  TriangleSoup notANumber = floor;
  notANumber.vertices[3].y = std::numeric_limits<float>::quiet_NaN();
  TriangleSoup leftOver = floor;
  leftOver.indices.pop_back();
  TriangleSoup huge = floor;
  huge.vertices[0] = {1e6f, 0, 1e6f};
  // A lone quad facing down (clockwise seen from above).
  const TriangleSoup facingDown{{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 1, 2, 0, 2, 3}};
  NavMeshBuildSettings zeroCells;
  zeroCells.cellSize = 0;
  // For "faces down", the first triangle's edges from its first corner are (4, 0, 0) and (4, 0,
  // 4). Their cross product is (0, -16, 0), a normal pointing straight down, so there is nothing
  // to stand on.
  const Case cases[] = {
      {"empty", {}, {}, "no static geometry"},
      {"index out of range", badIndex, {}, "triangle index 999 out of range"},
      {"vertex not a number", notANumber, {}, "a vertex is not a finite number"},
      {"indices not in threes", leftOver, {}, "triangle indices do not come in threes"},
      {"too large", huge, {}, "more than one mesh allows"},
      {"faces down", facingDown, {}, "no walkable surface"},
      {"zero cell size", floor, zeroCells, "cell size and cell height must be above 0"},
  };
  for (const Case& c : cases) {
    const NavMeshBuildResult r = BuildNavMesh(c.geometry, c.settings);
    EXPECT_EQ(r.mesh, nullptr) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
  }
  // The control: the unspoilt floor builds with default settings, so the refusals above come from
  // the defects and not from the floor itself.
  EXPECT_NE(BuildNavMesh(floor, {}).mesh, nullptr);
}

}  // namespace
}  // namespace pc::test
