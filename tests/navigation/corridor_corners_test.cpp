// Our corridor, its corners and the straight path under them give Detour's own answers bit for
// bit: dtPathCorridor walked side by side with ours, findCorners, findStraightPath and
// findNearestPoly asked the same questions on level and sloping floors.
#include <gtest/gtest.h>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <cstring>
#include <random>

#include "platform/navigation/CorridorCorners.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/PathCorridor.h"
#include "platform/navigation/StraightPath.h"
#include "tests/navigation/NavTestScene.h"

namespace pc::test {
namespace {

std::shared_ptr<NavMesh> Build(const TriangleSoup& soup) {
  NavMeshBuildResult built = BuildNavMesh(soup, {});
  EXPECT_NE(built.mesh, nullptr) << built.error;
  return std::move(built.mesh);
}

std::shared_ptr<NavMesh> HouseMesh() { return Build(BoxesToTriangles(HouseBoxes())); }

// The house with a ramp up to a platform in one room and a tilted floor in another, so that
// polygons stand at many heights and slopes.
std::shared_ptr<NavMesh> SlopedHouseMesh() {
  TriangleSoup soup = BoxesToTriangles(HouseBoxes());
  const glm::mat4 ramp = glm::rotate(glm::translate(glm::mat4(1.0f), {-4.0f, 0.3f, 5.5f}), glm::radians(12.0f),
                                     glm::vec3(1, 0, 0));
  AppendBox(soup, ramp, {2.0f, 0.2f, 3.0f});
  AppendBox(soup, glm::translate(glm::mat4(1.0f), {-4.0f, 0.55f, 7.3f}), {2.0f, 0.2f, 1.0f});
  const glm::mat4 tilted = glm::rotate(glm::translate(glm::mat4(1.0f), {4.0f, 0.2f, -4.0f}), glm::radians(5.0f),
                                       glm::normalize(glm::vec3(1, 0, 1)));
  AppendBox(soup, tilted, {6.0f, 0.2f, 6.0f});
  return Build(soup);
}

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Our corridor and Detour's, moved alike.
struct TwoCorridors {
  dtPathCorridor detour;
  PathCorridor ours{NavMesh::kMaxCorridorPolys};
  TwoCorridors() { detour.init(NavMesh::kMaxCorridorPolys); }

  bool Plan(const NavMesh& mesh, glm::vec3 from, glm::vec3 to, const dtQueryFilter& filter) {
    const auto start = mesh.Snap(from, filter);
    if (!start) return false;
    const NavMesh::Corridor path = mesh.FindCorridor(*start, to, filter);
    if (path.status == NavMeshPathStatus::Invalid) return false;
    detour.reset(start->poly, &start->position.x);
    detour.setCorridor(&path.end.x, path.polys.data(), static_cast<int>(path.polys.size()));
    ours.Reset(start->poly, start->position);
    ours.SetCorridor(path.end, path.polys.data(), static_cast<int>(path.polys.size()));
    return true;
  }
  void Move(glm::vec3 to, const NavMesh& mesh, const dtQueryFilter& filter) {
    EXPECT_EQ(ours.MovePosition(to, mesh, filter), detour.movePosition(&to.x, &mesh.Query(), &filter));
  }
  void ExpectSame() const {
    EXPECT_TRUE(SameBits(ours.Pos(), detour.getPos(), sizeof(glm::vec3)))
        << ours.Position().x << " " << ours.Position().y << " " << ours.Position().z << " against "
        << detour.getPos()[0] << " " << detour.getPos()[1] << " " << detour.getPos()[2];
    EXPECT_TRUE(SameBits(ours.Target(), detour.getTarget(), sizeof(glm::vec3)));
    ASSERT_EQ(ours.Count(), detour.getPathCount());
    EXPECT_TRUE(SameBits(ours.Polys(), detour.getPath(), sizeof(dtPolyRef) * static_cast<size_t>(ours.Count())));
  }
};

// Compares bit for bit with Detour's corridor's answer; returns how many corners it has.
int ExpectSameCorners(CorridorCorners& corners, TwoCorridors& corridors, const std::shared_ptr<NavMesh>& mesh,
                      const dtQueryFilter& filter) {
  CorridorCorners::Corners want;
  want.count = corridors.detour.findCorners(&want.points[0].x, want.flags.data(), want.polys.data(),
                                            CorridorCorners::kMaxCorners, &mesh->Query(), &filter);
  const CorridorCorners::Corners& got = corners.Find(corridors.ours, mesh);
  EXPECT_EQ(got.count, want.count);
  for (int i = 0; i < std::min(got.count, want.count); ++i) {
    EXPECT_TRUE(SameBits(&got.points[i], &want.points[i], sizeof(glm::vec3))) << "corner " << i;
    EXPECT_EQ(got.flags[i], want.flags[i]) << "corner " << i;
    EXPECT_EQ(got.polys[i], want.polys[i]) << "corner " << i;
  }
  return want.count;
}

// Walkers cross the house from room to room, now and then heading somewhere else on the way (a
// new target past the same door, or a new corridor), sometimes stepping off their way into
// walls; the corridor and its corners match Detour's every step.
TEST(CorridorCorners, MatchDetoursCorridorStepByStepWhileWalkingAndReplanning) {
  const std::shared_ptr<NavMesh> houseMesh = HouseMesh();
  for (const auto& mesh : {houseMesh, SlopedHouseMesh()}) {
    ASSERT_NE(mesh, nullptr);
    int level = 0, sloping = 0;  // both ways of finding the height get walked
    const dtNavMesh& detourMesh = *mesh->Query().getAttachedNavMesh();
    const dtMeshTile* tile = detourMesh.getTile(0);
    for (int i = 0; i < tile->header->polyCount; ++i)
      (mesh->Polygons().Find(detourMesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(i))->IsLevel() ? level
                                                                                                     : sloping)++;
    EXPECT_GT(level, 10);
    if (mesh != houseMesh) {
      EXPECT_GT(sloping, 3);
    }
    const dtQueryFilter filter = NavMesh::Filter(kAllAreas);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-7.5f, 7.5f), unit(0.0f, 1.0f);
    const auto randomPoint = [&] { return glm::vec3(coord(rng), 0.3f, coord(rng)); };

    int steps = 0, reused = 0, found = 0;
    for (int walk = 0; walk < 40; ++walk) {
      TwoCorridors corridors;
      if (!corridors.Plan(*mesh, randomPoint(), randomPoint(), filter)) continue;
      CorridorCorners corners;
      for (int step = 0; step < 400; ++step, ++steps) {
        corridors.ExpectSame();
        const int count = ExpectSameCorners(corners, corridors, mesh, filter);
        if (::testing::Test::HasFailure()) FAIL() << "walk " << walk << ", step " << step;
        (corners.LastReused() ? reused : found)++;
        if (count == 0) break;
        const glm::vec3 from = corridors.ours.Position();
        if (step % 97 == 96) {  // a new goal from where the walker stands
          if (!corridors.Plan(*mesh, from, randomPoint(), filter)) break;
          continue;
        }
        if (step % 61 == 60) {  // the target moves a little
          const float* t = corridors.detour.getTarget();
          const glm::vec3 moved(t[0] + 0.3f, t[1], t[2] - 0.2f);
          corridors.detour.moveTargetPosition(&moved.x, &mesh->Query(), &filter);
          corridors.ours.SetCorridor({corridors.detour.getTarget()[0], corridors.detour.getTarget()[1],
                                      corridors.detour.getTarget()[2]},
                                     corridors.detour.getPath(), corridors.detour.getPathCount());
          continue;
        }
        glm::vec3 toward = corners.Last().points[0] - from;
        if (unit(rng) < 0.1f) toward = glm::vec3(coord(rng), 0.0f, coord(rng));  // a push aside
        const float length = glm::length(toward);
        const glm::vec3 next = length > 0.07f ? from + toward * (0.07f / length) : corners.Last().points[0];
        corridors.Move(next, *mesh, filter);
      }
    }
    EXPECT_GT(steps, 2000);
    EXPECT_GT(reused, steps / 10);  // the reuse is exercised, not only the full query
    EXPECT_GT(found, steps / 10);
  }
}

// Straight paths from random points (on the mesh, beside it, on portals) along random corridors,
// cut short, broken in the middle, or with a point that is not a number, into buffers of every
// size: the same points, flags, polygons and status as Detour's.
TEST(CorridorCorners, StraightPathsAreDetoursOnRandomCorridors) {
  for (const auto& mesh : {HouseMesh(), SlopedHouseMesh()}) {
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->Polygons().Complete());  // walked on the table, not handed to Detour
    const dtQueryFilter filter = NavMesh::Filter(kAllAreas);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-7.9f, 7.9f), unit(0.0f, 1.0f);
    const auto randomPoint = [&] { return glm::vec3(coord(rng), unit(rng), coord(rng)); };
    int compared = 0, partial = 0, onPortal = 0;
    for (int query = 0; query < 3000; ++query) {
      const auto start = mesh->Snap(randomPoint(), filter);
      if (!start) continue;
      NavMesh::Corridor path = mesh->FindCorridor(*start, randomPoint(), filter);
      if (path.polys.empty()) continue;
      glm::vec3 from = start->position, to = path.end;
      const float kind = unit(rng);
      if (kind < 0.2f) from += glm::vec3(coord(rng), 0, coord(rng)) * 0.1f;  // beside the first polygon
      if (kind > 0.8f) to = randomPoint();                                    // the end anywhere
      if (kind > 0.4f && kind < 0.6f && path.polys.size() > 1) {               // on or by the first portal
        const PolygonTable::Portal* portal = mesh->Polygons().Find(path.polys[0])->PortalTo(path.polys[1]);
        ASSERT_NE(portal, nullptr);
        const glm::vec3 aside(unit(rng) - 0.5f, 0, unit(rng) - 0.5f);
        from = glm::mix(portal->left, portal->right, unit(rng)) + aside * 0.004f;
        ++onPortal;
      }
      if (path.polys.size() > 2 && unit(rng) < 0.15f) path.polys.erase(path.polys.begin() + 1);  // no neighbours
      if (unit(rng) < 0.2f) path.polys.resize(1 + rng() % path.polys.size());                  // cut short
      if (query % 500 == 0) from.x = NAN;
      const int max = 1 + static_cast<int>(rng() % 12);
      const int size = static_cast<int>(path.polys.size());

      std::array<glm::vec3, 12> wantPoints{}, gotPoints{};
      std::array<unsigned char, 12> wantFlags{}, gotFlags{};
      std::array<dtPolyRef, 12> wantRefs{}, gotRefs{};
      int wantCount = -1, gotCount = -1;
      const dtStatus want = mesh->Query().findStraightPath(&from.x, &to.x, path.polys.data(), size, &wantPoints[0].x,
                                                           wantFlags.data(), wantRefs.data(), &wantCount, max, 0);
      const dtStatus got = FindStraightPath(*mesh, &from.x, &to.x, path.polys.data(), size, &gotPoints[0].x,
                                            gotFlags.data(), gotRefs.data(), &gotCount, max);
      ASSERT_EQ(got, want) << "query " << query;
      ASSERT_EQ(gotCount, wantCount) << "query " << query;
      for (int i = 0; i < wantCount; ++i) {
        ASSERT_TRUE(SameBits(&gotPoints[i], &wantPoints[i], sizeof(glm::vec3))) << "query " << query << ", point " << i;
        ASSERT_EQ(gotFlags[i], wantFlags[i]) << "query " << query << ", point " << i;
        ASSERT_EQ(gotRefs[i], wantRefs[i]) << "query " << query << ", point " << i;
      }
      ++compared;
      if (dtStatusDetail(want, DT_PARTIAL_RESULT)) ++partial;
    }
    EXPECT_GT(compared, 2000);
    EXPECT_GT(partial, 50);  // the broken corridors were walked too
    EXPECT_GT(onPortal, 200);
  }
}

// A corridor cut short before its target, or another mesh with the very same polygon numbers (an
// identical build), is found anew even where the first corner stays the same.
// Nearest points: the same polygon and point as Detour's findNearestPoly, bit for bit, for
// points above, below, beside and far off the floors, in small and large boxes (large ones hold
// many polygons, most of them skipped), and with a filter that leaves every area out.
TEST(CorridorCorners, NearestPointsAreDetoursInBoxesOfEverySize) {
  for (const auto& mesh : {HouseMesh(), SlopedHouseMesh()}) {
    ASSERT_NE(mesh, nullptr);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f), height(-2.0f, 4.0f), reach(0.05f, 8.0f);
    int found = 0, missed = 0;
    for (int i = 0; i < 3000; ++i) {
      const glm::vec3 point(coord(rng), height(rng), coord(rng));
      const glm::vec3 extents = i % 3 == 0 ? glm::vec3(reach(rng)) : glm::vec3(reach(rng), reach(rng), reach(rng));
      const dtQueryFilter filter = NavMesh::Filter(i % 7 == 0 ? 2 : kAllAreas);
      dtPolyRef wantRef = 0;
      glm::vec3 want(0.0f);
      ASSERT_FALSE(dtStatusFailed(mesh->Query().findNearestPoly(&point.x, &extents.x, &filter, &wantRef, &want.x)));
      const auto got = mesh->Nearest(point, extents, filter);
      ASSERT_EQ(got.has_value(), wantRef != 0) << i;
      if (!got) {
        ++missed;
        continue;
      }
      ++found;
      EXPECT_EQ(got->poly, wantRef) << i;
      EXPECT_TRUE(SameBits(&got->position, &want, sizeof want)) << i;
    }
    EXPECT_GT(found, 1500);
    EXPECT_GT(missed, 100);
  }
}

// A step that ends in a disc the polygon table reckons inside the polygon stood on is taken as
// inside without Detour's test: every point of such a disc, on level and sloping polygons, near
// their corners and edges too, must be inside by that test.
TEST(CorridorCorners, DiscsReckonedInsideAPolygonAreInsideByDetoursTest) {
  for (const auto& mesh : {HouseMesh(), SlopedHouseMesh()}) {
    ASSERT_NE(mesh, nullptr);
    const dtNavMesh& detourMesh = *mesh->Query().getAttachedNavMesh();
    const dtMeshTile* tile = detourMesh.getTile(0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int discs = 0, none = 0;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const PolygonTable::Polygon& polygon = *mesh->Polygons().Find(detourMesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(i));
      ASSERT_FALSE(polygon.edgeLines.empty()) << "polygon " << i << " taken as not convex";
      for (int k = 0; k < 200; ++k) {
        // Anywhere in the bounds, or near a corner.
        glm::vec3 p = glm::mix(polygon.lower, polygon.upper, glm::vec3(unit(rng), unit(rng), unit(rng)));
        if (k % 2) p = polygon.verts[static_cast<size_t>(k % polygon.vertCount)] + (p - polygon.lower) * 0.02f;
        const float reach = polygon.InsideReach(&p.x);
        if (reach <= 0) {
          ++none;
          continue;
        }
        ++discs;
        ASSERT_TRUE(dtPointInPolygon(&p.x, &polygon.verts[0].x, polygon.vertCount)) << "polygon " << i;
        for (int r = 0; r < 8; ++r) {
          const float angle = r * 0.785398f + unit(rng) * 0.1f;
          const glm::vec3 q = p + glm::vec3(std::cos(angle), 0, std::sin(angle)) * (reach * 0.9999f);
          ASSERT_TRUE(dtPointInPolygon(&q.x, &polygon.verts[0].x, polygon.vertCount)) << "polygon " << i;
        }
      }
    }
    EXPECT_GT(discs, 1000);
    EXPECT_GT(none, 1000);
  }
}

TEST(CorridorCorners, FindsAgainWhenTheCorridorAheadOrTheMeshChanges) {
  const std::shared_ptr<NavMesh> first = HouseMesh(), second = HouseMesh();
  ASSERT_TRUE(first && second);
  const dtQueryFilter filter = NavMesh::Filter(kAllAreas);
  TwoCorridors corridor;
  ASSERT_TRUE(corridor.Plan(*first, {-2, 0, -6.5f}, {2, 0, 6.5f}, filter));  // through two doors

  CorridorCorners corners;
  ASSERT_GE(ExpectSameCorners(corners, corridor, first, filter), 3);
  EXPECT_FALSE(corners.LastReused());
  const int full = ExpectSameCorners(corners, corridor, first, filter);
  EXPECT_TRUE(corners.LastReused());

  const std::vector<dtPolyRef> polys(corridor.ours.Polys(), corridor.ours.Polys() + corridor.ours.Count());
  const glm::vec3 target = glm::vec3(corridor.ours.Target()[0], corridor.ours.Target()[1], corridor.ours.Target()[2]);
  const auto setBoth = [&](int count) {
    corridor.detour.setCorridor(&target.x, polys.data(), count);
    corridor.ours.SetCorridor(target, polys.data(), count);
  };
  setBoth(static_cast<int>(polys.size()) - 1);
  EXPECT_NE(ExpectSameCorners(corners, corridor, first, filter), 0);
  EXPECT_FALSE(corners.LastReused());
  setBoth(static_cast<int>(polys.size()));
  EXPECT_EQ(ExpectSameCorners(corners, corridor, first, filter), full);

  ExpectSameCorners(corners, corridor, second, filter);
  EXPECT_FALSE(corners.LastReused());
}

}  // namespace
}  // namespace pc::test
