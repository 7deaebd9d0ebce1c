/*
 * Gathers triangles by walking the entity tree depth first, and hashes them with the build
 * settings. The two-mask collection runs the single-mask one twice and joins the results in one
 * soup, walkable triangles first, so a single count marks the split. Triangle order goes into the
 * hash, so a change to the order of the walk makes stored hashes stop matching.
 */
#include "platform/navigation/NavMeshInput.h"

#include "platform/core/World.h"

namespace pc {

namespace {

// An inactive entity ends the walk for its whole subtree, while one on another layer is only
// passed over: its children are still visited.
void Collect(const Entity& e, LayerMask layers, TriangleSoup& out) {
  if (!e.ActiveInHierarchy()) return;
  if (layers.Contains(e.Layer()))
    for (const auto& c : e.Components())
      if (const auto* g = dynamic_cast<const StaticGeometry*>(c.get()); g && c->IsActiveAndEnabled() && g->IsStaticSolid())
        g->AppendTriangles(out);
  for (size_t i = 0; i < e.ChildCount(); ++i) Collect(*e.Child(i), layers, out);
}

}  // namespace

TriangleSoup CollectStaticGeometry(const World& world, LayerMask layers) {
  TriangleSoup out;
  for (const auto& root : world.Roots()) Collect(*root, layers, out);
  return out;
}

NavMeshGeometry CollectNavMeshGeometry(const World& world, LayerMask walkable, LayerMask obstacles) {
  NavMeshGeometry out{CollectStaticGeometry(world, walkable), 0};
  out.walkableTriangles = out.triangles.indices.size() / 3;
  // A layer named in both is walked on.
  const TriangleSoup blocking = CollectStaticGeometry(world, LayerMask{obstacles.bits & ~walkable.bits});
  const int offset = static_cast<int>(out.triangles.vertices.size());
  out.triangles.vertices.insert(out.triangles.vertices.end(), blocking.vertices.begin(), blocking.vertices.end());
  // Blocking indices count from their own first vertex: after 4 walkable vertices, blocking index
  // 0 becomes 4.
  for (const int i : blocking.indices) out.triangles.indices.push_back(i + offset);
  return out;
}

uint64_t HashNavMeshInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  const size_t all = geometry.triangles.indices.size() / 3;
  if (geometry.walkableTriangles >= all) return HashNavMeshInput(geometry.triangles, settings);
  // Only a surface with blocking geometry hashes the split, so older bakes of the others still fit.
  Fnv1a h;
  h.Value(HashNavMeshInput(geometry.triangles, settings));
  h.Value(geometry.walkableTriangles);
  return h.Result();
}

uint64_t HashNavMeshInput(const TriangleSoup& geometry, const NavMeshBuildSettings& settings) {
  Fnv1a h;
  // The order of these fields is part of the hash: swapping or adding one changes the result for
  // the same scene.
  const float fields[] = {settings.agentRadius,   settings.agentHeight, settings.agentMaxClimb,
                          settings.agentMaxSlope, settings.cellSize,    settings.cellHeight};
  h.Bytes(fields, sizeof fields);
  h.Value(geometry.vertices.size());
  if (!geometry.vertices.empty()) h.Bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  h.Value(geometry.indices.size());
  if (!geometry.indices.empty()) h.Bytes(geometry.indices.data(), geometry.indices.size() * sizeof(int));
  return h.Result();
}

}  // namespace pc
