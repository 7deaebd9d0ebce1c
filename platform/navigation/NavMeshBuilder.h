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

// Triangles face up when cross(b - a, c - a) points up (counter-clockwise seen from above).
NavMeshBuildResult BuildNavMesh(const TriangleSoup& geometry, const NavMeshBuildSettings& settings);

// The two halves of a build, so a mesh can be baked once and loaded later: the packed Detour
// data (what a bake stores), and a mesh from such data made with the same settings.
struct NavMeshData {
  std::vector<unsigned char> bytes;  // empty when the build failed
  std::string error;                 // why it failed
};
NavMeshData BuildNavMeshData(const TriangleSoup& geometry, const NavMeshBuildSettings& settings);
NavMeshBuildResult LoadNavMesh(const std::vector<unsigned char>& bytes, const NavMeshBuildSettings& settings);

// The largest grid one build accepts: bigger inputs fail instead of exhausting memory.
constexpr long long kMaxNavMeshCells = 4096LL * 4096LL;

}  // namespace pc
