/*
 * Keeps one current mesh for the loaded scene and answers queries from it. A scene load tries the
 * in-memory cache, then the bake on disk, then a fresh build; a rebuild goes straight to the last.
 * The scene's geometry is read before any of these, since its hash decides whether a cached or
 * baked mesh still fits. A mesh that was built or loaded from a bake goes through Keep, which sets
 * the mesh, its source and the cache entry together.
 */
#include "platform/navigation/NavMeshWorld.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshBake.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavMeshSurface.h"

namespace pc {

void NavMeshWorld::SceneLoaded(World&, const std::string&) { Build(true); }

bool NavMeshWorld::Rebuild() {
  Build(false);
  // Build drops the old mesh before anything else, so a mesh found here was made by this call.
  return mesh_ != nullptr;
}

bool NavMeshWorld::SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const {
  // Cleared first, so that without a mesh the caller does not read an earlier answer.
  hit = {};
  return mesh_ && mesh_->SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavMeshWorld::CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const {
  path.Clear();
  return mesh_ && mesh_->CalculatePath(start, end, areaMask, path);
}

namespace {

// The loaded scene's surface and what its mesh is made from; null surface when it has none.
struct MeshInput {
  const NavMeshSurface* surface = nullptr;
  NavMeshBuildSettings settings;
  NavMeshGeometry geometry;
  uint64_t hash = 0;
};

MeshInput ReadInput(World& world) {
  MeshInput in;
  in.surface = world.FindOne<NavMeshSurface>();
  // The rest of the struct is still at its defaults here, so callers test surface before using it.
  if (!in.surface) return in;
  if (const TypeInfo* type = TypeRegistry::Instance().Of<NavMeshSurface>(); type && world.FindAll(*type).size() > 1)
    log::Warning("Scene \"{}\" has more than one NavMeshSurface; {} is used", world.SceneName(),
                 in.surface->GetEntity().Path());
  in.settings = in.surface->Settings();
  in.geometry = CollectNavMeshGeometry(world, in.surface->layers, in.surface->obstacleLayers);
  in.hash = HashNavMeshInput(in.geometry, in.settings);
  return in;
}

}  // namespace

void NavMeshWorld::Build(bool useCache) {
  mesh_.reset();
  source_ = MeshSource::kNone;
  const std::string& scene = world_.SceneName();
  const MeshInput in = ReadInput(world_);
  if (!in.surface) return;
  // The name alone is not enough: moved geometry or a changed setting gives another hash, and the
  // entry is then passed over.
  if (auto it = cache_.find(scene); useCache && it != cache_.end() && it->second.inputHash == in.hash) {
    mesh_ = it->second.mesh;
    source_ = MeshSource::kCache;
    return;
  }
  if (useCache && LoadBake(scene, in.settings, in.hash)) return;

  const auto started = std::chrono::steady_clock::now();
  NavMeshBuildResult built = BuildNavMesh(in.geometry.triangles, in.settings, in.geometry.walkableTriangles);
  if (!built.mesh) {
    log::Error("Navigation mesh of scene \"{}\" not built: {}", scene, built.error);
    // A rebuild can fail while an entry is still stored; left there, it would be taken by a later
    // load with the same hash.
    cache_.erase(scene);
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  ++buildCount_;
  // Keep takes the mesh over and leaves built.mesh null, so the log below reads mesh_.
  Keep(scene, in.hash, std::move(built.mesh), MeshSource::kBuilt);
  log::Info("Navigation mesh of scene \"{}\" built: {} polygons from {} triangles in {:.1f} ms", scene,
            mesh_->PolygonCount(), in.geometry.triangles.indices.size() / 3, ms);
}

bool NavMeshWorld::LoadBake(const std::string& scene, const NavMeshBuildSettings& settings, uint64_t inputHash) {
  const std::filesystem::path file = NavMeshBakeFile(bakeFolder_, scene);
  if (file.empty()) return false;
  std::vector<unsigned char> data;
  std::string why;
  // Each result but kLoaded returns false, which sends Build on to a fresh build.
  switch (ReadNavMeshBake(file, inputHash, data, why)) {
    case NavMeshBakeRead::kMissing: return false;
    case NavMeshBakeRead::kOutOfDate:
      log::Warning("Navigation mesh bake {} was made from other geometry or settings; the mesh is built instead "
                   "(bake again with --bake-navmesh)",
                   file.string());
      return false;
    case NavMeshBakeRead::kDamaged:
      log::Warning("Navigation mesh bake {} is damaged ({}); the mesh is built instead", file.string(), why);
      return false;
    case NavMeshBakeRead::kLoaded: break;
  }
  NavMeshBuildResult loaded = LoadNavMesh(data, settings);
  if (!loaded.mesh) {
    log::Warning("Navigation mesh bake {} did not load ({}); the mesh is built instead", file.string(), loaded.error);
    return false;
  }
  // Kept under the input's hash, so the next load of the unchanged scene is a cache hit and skips
  // the file.
  Keep(scene, inputHash, std::move(loaded.mesh), MeshSource::kBake);
  log::Info("Navigation mesh of scene \"{}\" loaded from its bake: {} polygons", scene, mesh_->PolygonCount());
  return true;
}

bool NavMeshWorld::BakeLoadedScene(std::string& error) {
  const std::string& scene = world_.SceneName();
  const std::filesystem::path file = NavMeshBakeFile(bakeFolder_, scene);
  if (file.empty()) {
    error = bakeFolder_.empty() ? "no bake folder is set" : "scene \"" + scene + "\" has no plain file name";
    return false;
  }
  const MeshInput in = ReadInput(world_);
  if (!in.surface) {
    error = "scene \"" + scene + "\" has no NavMeshSurface";
    return false;
  }
  NavMeshData packed = BuildNavMeshData(in.geometry.triangles, in.settings, in.geometry.walkableTriangles);
  if (packed.bytes.empty()) {
    error = "navigation mesh of scene \"" + scene + "\" not built: " + packed.error;
    return false;
  }
  // The packed bytes are loaded before they are written, so data that does not load never replaces
  // a bake, and the mesh kept comes from the same bytes as the file.
  NavMeshBuildResult built = LoadNavMesh(packed.bytes, in.settings);
  if (!built.mesh) {
    error = "navigation mesh of scene \"" + scene + "\" not built: " + built.error;
    return false;
  }
  // A failed write returns before Keep, so the current mesh, its source and the cache entry stay
  // as they were.
  if (!WriteNavMeshBake(file, in.hash, packed.bytes, error)) return false;
  ++buildCount_;
  Keep(scene, in.hash, std::move(built.mesh), MeshSource::kBuilt);
  return true;
}

void NavMeshWorld::Keep(const std::string& scene, uint64_t inputHash, std::shared_ptr<NavMesh> mesh, MeshSource source) {
  mesh_ = std::move(mesh);
  source_ = source;
  // The entry shares the mesh with mesh_ and replaces the scene's previous one, so the cache grows
  // with scene names, not with builds. A replaced mesh lives on while someone else still holds it.
  cache_[scene] = {inputHash, mesh_};
}

}  // namespace pc
