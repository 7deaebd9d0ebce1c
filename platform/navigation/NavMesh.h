#pragma once
// A built Detour navigation mesh with its query object: nearest-point and path queries.
// Game code reaches it through NavMeshWorld; agents use the polygon-level calls.
#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/navigation/DetourPtr.h"
#include "platform/navigation/NavMeshTypes.h"
#include "platform/navigation/PolygonTable.h"

namespace pc {

class NavMesh {
 public:
  // A point on the mesh and the polygon it lies on.
  struct Location {
    dtPolyRef poly = 0;
    glm::vec3 position{0.0f};
  };
  // A polygon corridor from a start location toward an end point.
  struct Corridor {
    std::vector<dtPolyRef> polys;
    glm::vec3 end{0.0f};  // the end point, or the reachable point nearest to it
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  };

  // `snapExtents`: half size of the box in which path ends are looked up on the mesh.
  NavMesh(DetourMeshPtr mesh, DetourQueryPtr query, glm::vec3 snapExtents);

  // Nearest point on the mesh within `maxDistance` of `point`.
  bool SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const;
  // Shortest path; its corners come from a straight-path query. False (status Invalid) when
  // either end is not near the mesh or the mask allows no area.
  bool CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const;

  static dtQueryFilter Filter(int areaMask);
  std::optional<Location> Nearest(glm::vec3 point, glm::vec3 halfExtents, const dtQueryFilter& filter) const;
  // Nearest within the snap extents.
  std::optional<Location> Snap(glm::vec3 point, const dtQueryFilter& filter) const {
    return Nearest(point, snapExtents_, filter);
  }
  Corridor FindCorridor(const Location& start, glm::vec3 end, const dtQueryFilter& filter) const;

  // Detour's path corridor wants a mutable query; queries only touch its scratch node pool.
  dtNavMeshQuery& Query() const { return *query_; }
  const PolygonTable& Polygons() const { return polygons_; }
  glm::vec3 SnapExtents() const { return snapExtents_; }
  int PolygonCount() const;

  static constexpr int kMaxCorridorPolys = 1024;
  static constexpr int kMaxCorners = 256;

 private:
  DetourMeshPtr mesh_;
  DetourQueryPtr query_;
  PolygonTable polygons_;
  glm::vec3 snapExtents_;
  // A corridor found into scratch_.polys: its polygon count, end point and status.
  struct CorridorEnd {
    int polys = 0;
    glm::vec3 end{0.0f};
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  };
  friend class NearCollector;
  // A polygon in a nearest-point lookup box, in the order Detour's box query finds them.
  struct NearCandidate {
    dtPolyRef ref = 0;
    float climb = 0;  // the tile's walkable climb
    float atLeast = 0;  // no distance Detour measures to it is smaller
    bool measured = false;
  };
  CorridorEnd CorridorInScratch(const Location& start, glm::vec3 end, const dtQueryFilter& filter) const;
  // Room for the queries' answers, kept to spare an allocation per query (queries share the
  // query object anyway, so they never run at once).
  struct Scratch {
    std::array<dtPolyRef, kMaxCorridorPolys> polys;
    std::array<glm::vec3, kMaxCorners> corners;
    std::vector<NearCandidate> near;
  };
  mutable Scratch scratch_;
};

}  // namespace pc
