#pragma once
// Builds a navigation mesh from world-space triangles with Recast (one tile) and Detour.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/navigation/NavMesh.h"

namespace pc {

struct NavMeshBuildResult {
  std::shared_ptr<NavMesh> mesh;  // null when the build failed
  std::string error;              // why it failed
};

// Every triangle may be walked on.
inline constexpr size_t kAllWalkable = static_cast<size_t>(-1);

// Triangles face up when cross(b - a, c - a) points up (counter-clockwise seen from above). The
// triangles from index `walkableTriangles` on only block the surface (walls, ceilings): they are
// never walked on, and a walkable surface under them within the agent's climb stays walkable.
NavMeshBuildResult BuildNavMesh(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                                size_t walkableTriangles = kAllWalkable);

// The two halves of a build, so a mesh can be baked once and loaded later: the packed Detour
// data (what a bake stores), and a mesh from such data made with the same settings.
struct NavMeshData {
  std::vector<unsigned char> bytes;  // empty when the build failed
  std::string error;                 // why it failed
};
NavMeshData BuildNavMeshData(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                             size_t walkableTriangles = kAllWalkable);
NavMeshBuildResult LoadNavMesh(const std::vector<unsigned char>& bytes, const NavMeshBuildSettings& settings);

// The largest grid one build accepts: bigger inputs fail instead of exhausting memory.
constexpr long long kMaxNavMeshCells = 4096LL * 4096LL;

}  // namespace pc
