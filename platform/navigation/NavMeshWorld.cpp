#include "platform/navigation/NavMeshWorld.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshInput.h"
#include "platform/navigation/NavMeshSurface.h"

namespace pc {

void NavMeshWorld::SceneLoaded(World&, const std::string&) { Build(true); }

bool NavMeshWorld::Rebuild() {
  Build(false);
  return mesh_ != nullptr;
}

bool NavMeshWorld::SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const {
  hit = {};
  return mesh_ && mesh_->SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavMeshWorld::CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const {
  path.Clear();
  return mesh_ && mesh_->CalculatePath(start, end, areaMask, path);
}

void NavMeshWorld::Build(bool useCache) {
  mesh_.reset();
  const std::string& scene = world_.SceneName();
  const NavMeshSurface* surface = world_.FindOne<NavMeshSurface>();
  if (!surface) return;
  if (const TypeInfo* type = TypeRegistry::Instance().Of<NavMeshSurface>(); type && world_.FindAll(*type).size() > 1)
    log::Warning("Scene \"{}\" has more than one NavMeshSurface; {} is used", scene, surface->GetEntity().Path());

  const NavMeshBuildSettings settings = surface->Settings();
  const TriangleSoup geometry = CollectStaticGeometry(world_, surface->layers);
  const uint64_t hash = HashNavMeshInput(geometry, settings);
  if (auto it = cache_.find(scene); useCache && it != cache_.end() && it->second.inputHash == hash) {
    mesh_ = it->second.mesh;
    return;
  }

  const auto started = std::chrono::steady_clock::now();
  NavMeshBuildResult built = BuildNavMesh(geometry, settings);
  if (!built.mesh) {
    log::Error("Navigation mesh of scene \"{}\" not built: {}", scene, built.error);
    cache_.erase(scene);
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  ++buildCount_;
  mesh_ = std::move(built.mesh);
  cache_[scene] = {hash, mesh_};
  log::Info("Navigation mesh of scene \"{}\" built: {} polygons from {} triangles in {:.1f} ms", scene,
            mesh_->PolygonCount(), geometry.indices.size() / 3, ms);
}

}  // namespace pc
