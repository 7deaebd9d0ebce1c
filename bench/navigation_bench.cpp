// Navigation: building the mesh of a furnished four-room house, and path queries across it, ours
// beside Detour's own (the two ends looked up, findPath, findStraightPath) on the same mesh.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/SideBySide.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "tests/navigation/NavTestScene.h"

namespace {

pc::NavMeshBuildSettings HouseSettings(float cellSize) {
  pc::NavMeshBuildSettings s;
  s.cellSize = cellSize;
  return s;
}

// Build time at the default cell size (0.15 m) and at a finer 0.1 m.
void BM_NavMeshBuildHouse(benchmark::State& state) {
  const pc::TriangleSoup house = pc::test::BoxesToTriangles(pc::test::HouseBoxes());
  const pc::NavMeshBuildSettings settings = HouseSettings(static_cast<float>(state.range(0)) / 100.0f);
  int polygons = 0;
  for (auto _ : state) {
    const pc::NavMeshBuildResult built = pc::BuildNavMesh(house, settings);
    if (!built.mesh) {
      state.SkipWithError(built.error.c_str());
      return;
    }
    polygons = built.mesh->PolygonCount();
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(house.indices.size() / 3);
}
BENCHMARK(BM_NavMeshBuildHouse)->Arg(15)->Arg(10)->Unit(benchmark::kMillisecond);

// The house's mesh and 512 points on it, in different rooms.
struct HousePaths {
  HousePaths() : built(pc::BuildNavMesh(pc::test::BoxesToTriangles(pc::test::HouseBoxes()), HouseSettings(0.15f))) {
    if (!built.mesh) return;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-7.5f, 7.5f);
    while (points.size() < 512) {
      pc::NavMeshHit hit;
      if (built.mesh->SamplePosition({coord(rng), 0, coord(rng)}, 0.3f, pc::kAllAreas, hit)) points.push_back(hit.position);
    }
  }
  // The i-th query's ends (most go through one or two doors).
  glm::vec3 From(size_t i) const { return points[i % points.size()]; }
  glm::vec3 To(size_t i) const { return points[(i * 7 + 3) % points.size()]; }
  pc::NavMeshBuildResult built;
  std::vector<glm::vec3> points;
};

void ReportPaths(benchmark::State& state, size_t corners, size_t found) {
  const double queries = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations());
  state.counters["corners/path"] = static_cast<double>(corners) / queries;
  state.counters["complete"] = static_cast<double>(found) / queries;
}

void BM_NavMeshPathQuery(benchmark::State& state) {
  const HousePaths house;
  if (!house.built.mesh) {
    state.SkipWithError(house.built.error.c_str());
    return;
  }
  pc::NavMeshPath path;
  size_t i = 0, corners = 0, found = 0;
  for (auto _ : state) {
    found += house.built.mesh->CalculatePath(house.From(i), house.To(i), pc::kAllAreas, path) &&
             path.status == pc::NavMeshPathStatus::Complete;
    corners += path.corners.size();
    ++i;
  }
  ReportPaths(state, corners, found);
}
BENCHMARK(BM_NavMeshPathQuery);

// Ours and the same queries as Detour's own example makes them, in turns: the nearest polygon
// of each end, findPath, and findStraightPath towards the end (or the nearest point of the last
// polygon reached).
void BM_NavMeshPathQueryVsDetour(benchmark::State& state) {
  const HousePaths house;
  if (!house.built.mesh) {
    state.SkipWithError(house.built.error.c_str());
    return;
  }
  dtNavMeshQuery& query = house.built.mesh->Query();
  const glm::vec3 extents = house.built.mesh->SnapExtents();
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys(pc::NavMesh::kMaxCorridorPolys);
  std::vector<float> corners(3 * pc::NavMesh::kMaxCorners);
  pc::NavMeshPath path;
  pc::bench::SideBySide timing;
  // Detour makes the same queries half the set later, not the ones ours has just warmed the caches for.
  size_t i = 0, j = 256, ours = 0, detour = 0;
  auto detourPath = [&] {
    const glm::vec3 a = house.From(j), b = house.To(j);
    ++j;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query.findNearestPoly(&a.x, &extents.x, &filter, &startRef, start);
    query.findNearestPoly(&b.x, &extents.x, &filter, &endRef, end);
    if (!startRef || !endRef) return;
    int polyCount = 0;
    query.findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, static_cast<int>(polys.size()));
    if (polyCount == 0) return;
    if (polys[static_cast<size_t>(polyCount - 1)] != endRef)
      query.closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], end, end, nullptr);
    int count = 0;
    query.findStraightPath(start, end, polys.data(), polyCount, corners.data(), nullptr, nullptr, &count,
                           pc::NavMesh::kMaxCorners);
    detour += static_cast<size_t>(count);
  };
  for (auto _ : state)
    timing.Turn(
        16,
        [&] {
          house.built.mesh->CalculatePath(house.From(i), house.To(i), pc::kAllAreas, path);
          ours += path.corners.size();
          ++i;
        },
        detourPath);
  timing.Report(state);
  // Both found the same paths: as many corners per query.
  state.counters["corners/path"] = static_cast<double>(ours) / static_cast<double>(std::max<size_t>(i, 1));
  state.counters["detour_corners/path"] = static_cast<double>(detour) / static_cast<double>(std::max<size_t>(j - 256, 1));
}
BENCHMARK(BM_NavMeshPathQueryVsDetour);

}  // namespace
