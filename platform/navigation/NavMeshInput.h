#pragma once
// What a scene's mesh is built from: the triangles of its static geometry, and a hash of them with
// the build settings that tells whether a cached mesh still fits.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavMeshTypes.h"

namespace pc {

class World;

// Triangles of every active, enabled StaticGeometry component that is static and solid, on an
// active entity whose layer is in `layers`.
TriangleSoup CollectStaticGeometry(const World& world, LayerMask layers);

uint64_t HashNavMeshInput(const TriangleSoup& geometry, const NavMeshBuildSettings& settings);

}  // namespace pc
