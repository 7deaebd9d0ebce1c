// Navigation: building the mesh of a furnished four-room house, and path queries across it.
#include <benchmark/benchmark.h>

#include <random>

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

// Paths between random points of different rooms (most go through one or two doors).
void BM_NavMeshPathQuery(benchmark::State& state) {
  const pc::NavMeshBuildResult built =
      pc::BuildNavMesh(pc::test::BoxesToTriangles(pc::test::HouseBoxes()), HouseSettings(0.15f));
  if (!built.mesh) {
    state.SkipWithError(built.error.c_str());
    return;
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-7.5f, 7.5f);
  std::vector<glm::vec3> points;
  while (points.size() < 512) {
    pc::NavMeshHit hit;
    if (built.mesh->SamplePosition({coord(rng), 0, coord(rng)}, 0.3f, pc::kAllAreas, hit)) points.push_back(hit.position);
  }
  pc::NavMeshPath path;
  size_t i = 0, corners = 0, found = 0;
  for (auto _ : state) {
    const glm::vec3 a = points[i % points.size()];
    const glm::vec3 b = points[(i * 7 + 3) % points.size()];
    ++i;
    found += built.mesh->CalculatePath(a, b, pc::kAllAreas, path) && path.status == pc::NavMeshPathStatus::Complete;
    corners += path.corners.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(std::max<size_t>(i, 1));
  state.counters["complete"] = static_cast<double>(found) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_NavMeshPathQuery);

}  // namespace
