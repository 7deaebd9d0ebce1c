#pragma once
// The navigation system: builds the loaded scene's mesh from its NavMeshSurface (or takes it from
// the cache when the scene and its geometry are unchanged) and answers queries on it.
//   auto* nav = world.GetSystem<pc::NavMeshWorld>();
//   pc::NavMeshPath path;
//   if (nav->CalculatePath(from, to, pc::kAllAreas, path)) ... path.corners ...
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/System.h"
#include "platform/navigation/NavMesh.h"

namespace pc {

class NavMeshWorld final : public System {
 public:
  explicit NavMeshWorld(World& world) : world_(world) {}

  void SceneLoaded(World& world, const std::string& sceneName) override;
  // Builds the loaded scene's mesh again, bypassing the cache. False when there is no mesh.
  bool Rebuild();

  // False when the scene has no mesh; see NavMesh for the rest.
  bool SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const;
  bool CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const;

  // The loaded scene's mesh, or null. Replaced (not changed) by a new build.
  const std::shared_ptr<NavMesh>& Mesh() const { return mesh_; }
  // How many meshes have been built; cache hits do not count.
  int BuildCount() const { return buildCount_; }

 private:
  void Build(bool useCache);

  struct CacheEntry {
    uint64_t inputHash = 0;
    std::shared_ptr<NavMesh> mesh;
  };
  World& world_;
  std::shared_ptr<NavMesh> mesh_;
  std::map<std::string, CacheEntry, std::less<>> cache_;  // by scene name: its latest build
  int buildCount_ = 0;
};

}  // namespace pc
