#include "platform/navigation/CorridorCorners.h"

#include <algorithm>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/StraightPath.h"

namespace pc {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Detour writes points as packed x, y, z floats");

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

const CorridorCorners::Corners& CorridorCorners::Find(const PathCorridor& corridor,
                                                      const std::shared_ptr<NavMesh>& mesh) {
  lastReused_ = false;
  const float* position = corridor.Pos();
  const float* target = corridor.Target();
  const dtPolyRef* polys = corridor.Polys();
  const int polyCount = corridor.Count();

  // The walk up to the first corner: the start point and that corner.
  StraightPath head;
  const dtStatus headStatus = FindStraightPath(*mesh, position, target, polys, polyCount, &head.points[0].x,
                                               head.flags.data(), head.polys.data(), &head.count, 2);
  // Done when it ran out of path before the buffer, reached the end, or stopped short on a
  // polygon it could not pass.
  const bool headIsAll = dtStatusFailed(headStatus) || !dtStatusDetail(headStatus, DT_BUFFER_TOO_SMALL) ||
                         dtStatusDetail(headStatus, DT_PARTIAL_RESULT) || head.count < 2 ||
                         (head.flags[1] & DT_STRAIGHTPATH_END);
  if (headIsAll) {
    keyValid_ = false;
    Prune(head, position);
    return corners_;
  }

  // The funnel starts again from the corner at the portal before the polygon it enters.
  const dtPolyRef* end = polys + polyCount;
  const dtPolyRef* entered = std::find(polys + 1, end, head.polys[1]);
  const bool knownPortal = entered != end && std::find(entered + 1, end, head.polys[1]) == end;
  const glm::vec3 goal(target[0], target[1], target[2]);
  const bool atFirstPortal = entered == polys + 1;
  if (knownPortal && keyValid_ && key_.mesh == mesh && SameBits(key_.target, goal) &&
      SameBits(key_.corner, head.points[1]) && key_.flags == head.flags[1] && key_.poly == head.polys[1] &&
      key_.atFirstPortal == atFirstPortal && std::equal(entered - 1, end, key_.ahead.begin(), key_.ahead.end())) {
    // The rest of the path is the last one's; only its start point moved.
    full_.points[0] = head.points[0];
    full_.flags[0] = head.flags[0];
    full_.polys[0] = head.polys[0];
    lastReused_ = true;
    Prune(full_, position);
    return corners_;
  }
  full_.count = 0;
  FindStraightPath(*mesh, position, target, polys, polyCount, &full_.points[0].x, full_.flags.data(),
                   full_.polys.data(), &full_.count, kMaxCorners);
  keyValid_ = knownPortal;
  if (knownPortal) {
    if (key_.mesh != mesh) key_.mesh = mesh;
    key_.target = goal;
    key_.corner = head.points[1];
    key_.flags = head.flags[1];
    key_.poly = head.polys[1];
    key_.atFirstPortal = atFirstPortal;
    key_.ahead.assign(entered - 1, end);
  }
  Prune(full_, position);
  return corners_;
}

// As findCorners does: drops the points at the start that lie on the position, and the points
// past an off-mesh link.
void CorridorCorners::Prune(const StraightPath& path, const float* position) {
  constexpr float kMinTargetDistance = 0.01f;
  int first = 0;
  while (first < path.count && !(path.flags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
         !(dtVdist2DSqr(&path.points[first].x, position) > dtSqr(kMinTargetDistance)))
    ++first;
  int count = path.count - first;
  for (int i = 0; i < count; ++i)
    if (path.flags[first + i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
      count = i + 1;
      break;
    }
  corners_.count = count;
  std::copy_n(path.points.begin() + first, count, corners_.points.begin());
  std::copy_n(path.flags.begin() + first, count, corners_.flags.begin());
  std::copy_n(path.polys.begin() + first, count, corners_.polys.begin());
}

}  // namespace pc
