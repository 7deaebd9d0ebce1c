#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <recastnavigation/DetourCommon.h>

#include "platform/navigation/StraightPath.h"

namespace pc {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Detour writes points as packed x, y, z floats");

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMesh::NavMesh(DetourMeshPtr mesh, DetourQueryPtr query, glm::vec3 snapExtents)
    : mesh_(std::move(mesh)), query_(std::move(query)), polygons_(*mesh_), snapExtents_(snapExtents) {}

dtQueryFilter NavMesh::Filter(int areaMask) {
  // Polygon flag bit i stands for area i (see the builder), so the mask is the include set.
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xFFFFu));
  filter.setExcludeFlags(0);
  return filter;
}

// Collects the polygons of a box query in Detour's order.
class NearCollector : public dtPolyQuery {
 public:
  explicit NearCollector(std::vector<NavMesh::NearCandidate>& out) : out_(out) {}
  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) out_.push_back({refs[i], tile->header->walkableClimb, 0});
  }

 private:
  std::vector<NavMesh::NearCandidate>& out_;
};

// findNearestPoly's answer, for less: Detour measures its distance to every polygon in the box
// (the nearest point on each), this skips the polygons whose bounds are already farther than the
// nearest found. Detour's measure: the squared distance to the nearest point, or, above the
// polygon, the squared height over it less the climb (nothing within the climb); the first
// polygon in its order with the least measure wins, and so it does here.
std::optional<NavMesh::Location> NavMesh::Nearest(glm::vec3 point, glm::vec3 halfExtents,
                                                  const dtQueryFilter& filter) const {
  if (!Finite(point) || !Finite(halfExtents) || filter.getIncludeFlags() == 0) return std::nullopt;
  std::vector<NearCandidate>& candidates = scratch_.near;
  candidates.clear();
  NearCollector collect(candidates);
  if (dtStatusFailed(query_->queryPolygons(&point.x, &halfExtents.x, &filter, &collect)) || candidates.empty())
    return std::nullopt;
  for (NearCandidate& c : candidates) {
    // The nearest point lies within the polygon's bounds: at least their distance away, and above
    // the polygon that distance is all height.
    if (const PolygonTable::Polygon* polygon = polygons_.Find(c.ref)) {
      const glm::vec3 outside = glm::max(glm::max(polygon->lower - point, point - polygon->upper), glm::vec3(0.0f));
      const float reach = std::max(glm::length(outside) - c.climb, 0.0f);
      c.atLeast = reach * reach * 0.999f;  // rounding of the measure below cannot undercut it
    }
  }

  // The candidates are measured in the order of their bounds' distance (ties in Detour's order),
  // the nearest not yet measured picked each time: the first one or two measured mostly leave
  // every other one farther than the nearest found, so no whole order is sorted out.
  float best = FLT_MAX;
  uint32_t bestIndex = 0;
  bool found = false;
  Location at;
  for (;;) {
    uint32_t i = 0;
    bool any = false;
    for (uint32_t k = 0; k < candidates.size(); ++k)
      if (!candidates[k].measured && (!any || candidates[k].atLeast < candidates[i].atLeast)) {
        i = k;
        any = true;
      }
    if (!any) break;
    NearCandidate& c = candidates[i];
    if (c.atLeast > best) break;  // neither this nor any after it can come nearer
    c.measured = true;
    if (c.atLeast == best && (!found || i > bestIndex)) continue;
    float closest[3], diff[3];
    bool over = false;
    query_->closestPointOnPoly(c.ref, &point.x, closest, &over);
    dtVsub(diff, &point.x, closest);
    float d;
    if (over) {
      d = dtAbs(diff[1]) - c.climb;
      d = d > 0 ? d * d : 0;
    } else {
      d = dtVlenSqr(diff);
    }
    if (d < best || (found && d == best && i < bestIndex)) {
      best = d;
      bestIndex = i;
      found = true;
      at = {c.ref, ToVec(closest)};
    }
  }
  if (!found) return std::nullopt;
  return at;
}

bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, int areaMask, NavMeshHit& hit) const {
  hit = {};
  if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
  // The lookup box holds the sphere; the distance test below trims the corners.
  const float reach = std::max(maxDistance, 1e-3f);
  const auto at = Nearest(point, glm::vec3(reach), Filter(areaMask));
  if (!at) return false;
  const float distance = glm::length(at->position - point);
  if (distance > maxDistance) return false;
  hit = {at->position, distance, true};
  return true;
}

NavMesh::CorridorEnd NavMesh::CorridorInScratch(const Location& start, glm::vec3 end, const dtQueryFilter& filter) const {
  CorridorEnd out;
  const auto goal = Snap(end, filter);
  if (!goal || start.poly == 0) return out;
  int count = 0;
  const dtStatus status = query_->findPath(start.poly, goal->poly, &start.position.x, &goal->position.x, &filter,
                                           scratch_.polys.data(), &count, kMaxCorridorPolys);
  if (dtStatusFailed(status) || count == 0) return out;
  out.polys = count;
  out.end = goal->position;
  out.status = NavMeshPathStatus::Complete;
  if (scratch_.polys[static_cast<size_t>(count - 1)] != goal->poly) {
    // Unreachable end: stop at the point of the last polygon nearest to it.
    float closest[3];
    if (dtStatusFailed(
            query_->closestPointOnPoly(scratch_.polys[static_cast<size_t>(count - 1)], &goal->position.x, closest, nullptr)))
      return {};
    out.end = ToVec(closest);
    out.status = NavMeshPathStatus::Partial;
  }
  return out;
}

NavMesh::Corridor NavMesh::FindCorridor(const Location& start, glm::vec3 end, const dtQueryFilter& filter) const {
  const CorridorEnd found = CorridorInScratch(start, end, filter);
  Corridor out;
  out.polys.assign(scratch_.polys.begin(), scratch_.polys.begin() + found.polys);
  out.end = found.end;
  out.status = found.status;
  return out;
}

bool NavMesh::CalculatePath(glm::vec3 start, glm::vec3 end, int areaMask, NavMeshPath& path) const {
  path.Clear();
  const dtQueryFilter filter = Filter(areaMask);
  const auto from = Snap(start, filter);
  if (!from) return false;
  // The corridor stays in the scratch buffer: a path query allocates nothing but its corners.
  const CorridorEnd corridor = CorridorInScratch(*from, end, filter);
  if (corridor.status == NavMeshPathStatus::Invalid) return false;

  int count = 0;
  const dtStatus status = FindStraightPath(*this, &from->position.x, &corridor.end.x, scratch_.polys.data(),
                                          corridor.polys, &scratch_.corners[0].x, nullptr, nullptr, &count, kMaxCorners);
  if (dtStatusFailed(status) || count == 0) return false;
  path.corners.assign(scratch_.corners.begin(), scratch_.corners.begin() + count);
  // A straight path cut short by the corner buffer does not reach its end.
  path.status = dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ? NavMeshPathStatus::Partial : corridor.status;
  return true;
}

int NavMesh::PolygonCount() const {
  const dtNavMesh& mesh = *mesh_;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header) count += tile->header->polyCount;
  return count;
}

}  // namespace pc
