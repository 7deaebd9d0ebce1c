#pragma once
// What a scene's mesh is built from: the triangles of its static geometry, and a hash of them with
// the build settings that tells whether a cached mesh still fits.
#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavMeshTypes.h"

namespace pc {

class World;

// 64-bit FNV-1a: a stable fingerprint of bytes, the same on every run.
class Fnv1a {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  uint64_t Result() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

// Triangles of every active, enabled StaticGeometry component that is static and solid, on an
// active entity whose layer is in `layers`.
TriangleSoup CollectStaticGeometry(const World& world, LayerMask layers);

// A surface's input: the geometry walked on, then the geometry that only blocks it.
struct NavMeshGeometry {
  TriangleSoup triangles;
  size_t walkableTriangles = 0;  // the first ones; the rest block
};
NavMeshGeometry CollectNavMeshGeometry(const World& world, LayerMask walkable, LayerMask obstacles);

uint64_t HashNavMeshInput(const TriangleSoup& geometry, const NavMeshBuildSettings& settings);
uint64_t HashNavMeshInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

}  // namespace pc
