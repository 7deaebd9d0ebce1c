#pragma once
// What agents ask of a polygon every frame, read once from an immutable Detour mesh: its
// corners, whether it is level, and the portals to its neighbours as Detour's queries find them
// (the shared edge). Detour looks these up anew on every query (a checked decode of the reference
// and a walk of the polygon's links per portal); walkers ask for the same few polygons frame after
// frame. Off-mesh links and links between tiles are not taken in: a mesh with any of those leaves
// its portals to Detour (Complete). The game's meshes are one tile without off-mesh links.
#include <recastnavigation/DetourNavMesh.h>

#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace pc {

class PolygonTable {
 public:
  struct Portal {
    dtPolyRef to = 0;
    glm::vec3 left{0.0f}, right{0.0f};
    unsigned char toType = 0;
  };
  struct Polygon {
    std::array<glm::vec3, DT_VERTS_PER_POLYGON> verts;  // packed x, y, z floats, as Detour's helpers read them
    int vertCount = 0;
    // The height of a level ground polygon, whose corners and detail points all lie at the same
    // height (Detour's height of any point in it is then that height, bit for bit); NaN otherwise.
    float levelHeight = NAN;
    // Bounds of every point of the polygon and its detail mesh, a hair larger than they are: any
    // point Detour finds on the polygon lies within.
    glm::vec3 lower{0.0f}, upper{0.0f};
    std::vector<Portal> portals;  // in the order of the polygon's links
    // The lines of its edges in 2D, each as (a, b, c) with a x + b z + c the distance inward from
    // it, for a convex polygon; empty for one that is not (or has no area).
    std::vector<glm::vec3> edgeLines;
    bool IsLevel() const { return !std::isnan(levelHeight); }
    // The portal toward `to` as Detour finds it, or nullptr where `to` is no neighbour (in a
    // Complete table).
    const Portal* PortalTo(dtPolyRef to) const {
      for (const Portal& p : portals)
        if (p.to == to) return &p;
      return nullptr;
    }
    bool Contains(const float* point) const;  // in 2D, as Detour's dtPointInPolygon
    // How far every point of a disc around `point` may go (in 2D) and still be inside the polygon
    // by Contains: a little less than its distance to the nearest edge. Zero or less outside,
    // near an edge, or for a polygon that is not convex.
    float InsideReach(const float* point) const;
  };

  explicit PolygonTable(const dtNavMesh& mesh);

  // Whether every portal of the mesh is in the table.
  bool Complete() const { return complete_; }

  // The polygon `ref` names, or nullptr where Detour would refuse the reference.
  const Polygon* Find(dtPolyRef ref) const {
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh_.decodePolyId(ref, salt, tile, poly);
    if (tile >= tiles_.size()) return nullptr;
    const Tile& t = tiles_[tile];
    return t.salt == salt && poly < t.polys.size() ? &t.polys[poly] : nullptr;
  }

 private:
  struct Tile {
    unsigned int salt = 0;
    std::vector<Polygon> polys;  // empty for a tile slot without data
  };
  const dtNavMesh& mesh_;
  std::vector<Tile> tiles_;
  bool complete_ = true;
};

}  // namespace pc
