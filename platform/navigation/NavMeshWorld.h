#pragma once
// The navigation system: builds the loaded scene's mesh from its NavMeshSurface, or takes it from
// the cache when the scene and its geometry are unchanged, or from the scene's bake (NavMeshBake.h)
// when one was made from the same geometry, and answers queries on it.
//   auto* nav = world.GetSystem<pc::NavMeshWorld>();
//   pc::NavMeshPath path;
//   if (nav->CalculatePath(from, to, pc::kAllAreas, path)) ... path.corners ...
#include <cstdint>
#include <filesystem>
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
  // Builds the loaded scene's mesh again, bypassing the cache and the bake. False when there is no mesh.
  bool Rebuild();

  // Where scenes' bakes are read from; empty (the default): every mesh is built.
  void UseBakes(std::filesystem::path folder) { bakeFolder_ = std::move(folder); }
  // Builds the loaded scene's mesh and writes its bake into the bake folder. False, with the
  // reason, when the scene has no surface or the build or the write failed.
  bool BakeLoadedScene(std::string& error);
  enum class MeshSource { kNone, kBuilt, kCache, kBake };
  // Where the loaded scene's mesh came from.
  MeshSource Source() const { return source_; }

  // False when the scene has no mesh; see NavMesh for the rest.
  bool SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const;
  bool CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const;

  // The loaded scene's mesh, or null. Replaced (not changed) by a new build.
  const std::shared_ptr<NavMesh>& Mesh() const { return mesh_; }
  // How many meshes have been built; cache hits do not count.
  int BuildCount() const { return buildCount_; }

 private:
  void Build(bool useCache);
  bool LoadBake(const std::string& scene, const NavMeshBuildSettings& settings, uint64_t inputHash);
  void Keep(const std::string& scene, uint64_t inputHash, std::shared_ptr<NavMesh> mesh, MeshSource source);

  struct CacheEntry {
    uint64_t inputHash = 0;
    std::shared_ptr<NavMesh> mesh;
  };
  World& world_;
  std::shared_ptr<NavMesh> mesh_;
  std::map<std::string, CacheEntry, std::less<>> cache_;  // by scene name: its latest build
  int buildCount_ = 0;
  std::filesystem::path bakeFolder_;
  MeshSource source_ = MeshSource::kNone;
};

}  // namespace pc
