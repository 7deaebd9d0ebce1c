#include "platform/navigation/PathCorridor.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourPathCorridor.h>

#include "platform/navigation/NavMesh.h"

namespace pc {

namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

PathCorridor::PathCorridor(int maxPolys) : polys_(static_cast<size_t>(std::max(maxPolys, 1)), 0) {}

void PathCorridor::Reset(dtPolyRef poly, glm::vec3 position) {
  polys_[0] = poly;
  count_ = 1;
  firstRepeats_ = false;
  discTable_ = nullptr;  // perhaps on another mesh now
  position_ = target_ = position;
}

void PathCorridor::SetCorridor(glm::vec3 target, const dtPolyRef* polys, int count) {
  target_ = target;
  count_ = std::clamp(count, 0, static_cast<int>(polys_.size()));
  std::copy_n(polys, count_, polys_.begin());
  NoteFirstRepeats();
}

void PathCorridor::NoteFirstRepeats() {
  firstRepeats_ = count_ > 1 && std::find(polys_.begin() + 1, polys_.begin() + count_, polys_[0]) != polys_.begin() + count_;
}

bool PathCorridor::MovePosition(glm::vec3 wanted, const NavMesh& mesh, const dtQueryFilter& filter) {
  if (count_ == 0) return false;
  const PolygonTable& polygons = mesh.Polygons();
  // Detour's surface search looks at the polygon it starts on first and stops there when the
  // wanted point lies inside it: the point itself, having visited that polygon alone. On a level
  // polygon that comes again nowhere further along, that is all there is to the step (most steps
  // of a walker): the corridor stays and the height is the polygon's.
  const bool finite = Finite(position_) && Finite(wanted);
  if (finite && !firstRepeats_ && discTable_ == &polygons && discRef_ == polys_[0] && InDisc(wanted) &&
      discPolygon_->IsLevel()) {
    position_ = {wanted.x, discPolygon_->levelHeight, wanted.z};
    return true;
  }
  constexpr int kMaxVisited = 16;  // as Detour's corridor
  dtPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  glm::vec3 result;
  const PolygonTable::Polygon* first = polygons.Find(polys_[0]);
  bool withinFirst = false;
  if (first && finite) {
    withinFirst = discTable_ == &polygons && discRef_ == polys_[0] && InDisc(wanted);
    // Well inside every edge is inside by Detour's test too; only a point near an edge needs it.
    if (!withinFirst) {
      if (const float reach = first->InsideReach(&wanted.x); reach > 0) {
        withinFirst = true;
        discTable_ = &polygons;
        discRef_ = polys_[0];
        discPolygon_ = first;
        discCenter_ = wanted;
        discRadius2_ = reach * reach;
      } else {
        withinFirst = first->Contains(&wanted.x);
      }
    }
  }
  if (withinFirst) {
    result = wanted;
    visited[0] = polys_[0];
    visitedCount = 1;
  } else if (dtStatusFailed(mesh.Query().moveAlongSurface(polys_[0], &position_.x, &wanted.x, &filter, &result.x,
                                                           visited, &visitedCount, kMaxVisited))) {
    return false;
  }
  if (!withinFirst || firstRepeats_) {
    count_ = dtMergeCorridorStartMoved(polys_.data(), count_, static_cast<int>(polys_.size()), visited, visitedCount);
    NoteFirstRepeats();
  }
  // On top of the mesh: the height of the polygon now stood on at that point, or the old height
  // where the point is not on it.
  float height = position_.y;
  const PolygonTable::Polygon* on = polygons.Find(polys_[0]);
  if (on && on->IsLevel() && ((withinFirst && on == first) || on->Contains(&result.x)))
    height = on->levelHeight;
  else
    mesh.Query().getPolyHeight(polys_[0], &result.x, &height);
  result.y = height;
  position_ = result;
  return true;
}

bool PathCorridor::InDisc(glm::vec3 point) const {
  const float dx = point.x - discCenter_.x, dz = point.z - discCenter_.z;
  return dx * dx + dz * dz < discRadius2_;
}

}  // namespace pc
