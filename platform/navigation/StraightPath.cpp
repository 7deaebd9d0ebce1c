#include "platform/navigation/StraightPath.h"

#include <recastnavigation/DetourCommon.h>

#include "platform/navigation/NavMesh.h"

namespace pc {

namespace {

using Polygon = PolygonTable::Polygon;

// Where the corners go, and Detour's rule for adding one: a point on the last one takes its place.
struct Output {
  float* points;
  unsigned char* flags;
  dtPolyRef* refs;
  int* count;
  int max;

  dtStatus Append(const float* pos, unsigned char flag, dtPolyRef ref) const {
    int& n = *count;
    if (n > 0 && dtVequal(&points[(n - 1) * 3], pos)) {
      if (flags) flags[n - 1] = flag;
      if (refs) refs[n - 1] = ref;
      return DT_IN_PROGRESS;
    }
    dtVcopy(&points[n * 3], pos);
    if (flags) flags[n] = flag;
    if (refs) refs[n] = ref;
    ++n;
    if (n >= max) return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    if (flag == DT_STRAIGHTPATH_END) return DT_SUCCESS;
    return DT_IN_PROGRESS;
  }
  dtStatus Full() const { return *count >= max ? DT_BUFFER_TOO_SMALL : 0; }
};

// closestPointOnPolyBoundary: a point inside the polygon is its own answer.
dtStatus ClosestOnBoundary(const dtNavMeshQuery& query, const Polygon* polygon, dtPolyRef ref, const float* pos,
                           float* closest) {
  if (polygon && polygon->Contains(pos)) {
    dtVcopy(closest, pos);
    return DT_SUCCESS;
  }
  return query.closestPointOnPolyBoundary(ref, pos, closest);
}

// One side of the funnel: the point it runs through, and the polygon past it, its type and the
// portal's index there.
struct FunnelSide {
  float point[3];
  dtPolyRef ref = 0;
  unsigned char type = 0;
  int index = 0;
};

// What the portal's point on one side does to the funnel, for the right side (`kRight`) or its
// mirror, the left (the areas' signs turned).
enum class SideStep { kWidens, kNarrows, kCrosses };
template <bool kRight>
SideStep Take(const float* apex, const FunnelSide& side, const FunnelSide& other, const float* point) {
  const float area = dtTriArea2D(apex, side.point, point);
  if (!(kRight ? area <= 0.0f : area >= 0.0f)) return SideStep::kWidens;
  if (dtVequal(apex, side.point)) return SideStep::kNarrows;
  const float across = dtTriArea2D(apex, other.point, point);
  return (kRight ? across > 0.0f : across < 0.0f) ? SideStep::kNarrows : SideStep::kCrosses;
}

// The corner a side of the funnel stopped at: the end, an off-mesh link's start, or a plain turn.
unsigned char CornerFlags(dtPolyRef ref, unsigned char type) {
  if (!ref) return DT_STRAIGHTPATH_END;
  return type == DT_POLYTYPE_OFFMESH_CONNECTION ? DT_STRAIGHTPATH_OFFMESH_CONNECTION : 0;
}

}  // namespace

dtStatus FindStraightPath(const NavMesh& mesh, const float* startPos, const float* endPos, const dtPolyRef* path,
                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath) {
  const dtNavMeshQuery& query = mesh.Query();
  const PolygonTable& table = mesh.Polygons();
  // Anything Detour refuses, it refuses itself; portals the table lacks it finds itself too.
  if (!table.Complete() || !straightPathCount || !startPos || !dtVisfinite(startPos) || !endPos ||
      !dtVisfinite(endPos) || !path || pathSize <= 0 || !path[0] || maxStraightPath <= 0 || !straightPath)
    return query.findStraightPath(startPos, endPos, path, pathSize, straightPath, straightPathFlags, straightPathRefs,
                                  straightPathCount, maxStraightPath, 0);
  *straightPathCount = 0;
  const Output out{straightPath, straightPathFlags, straightPathRefs, straightPathCount, maxStraightPath};

  const Polygon* first = table.Find(path[0]);
  float closestStart[3], closestEnd[3];
  if (dtStatusFailed(ClosestOnBoundary(query, first, path[0], startPos, closestStart)) ||
      dtStatusFailed(ClosestOnBoundary(query, table.Find(path[pathSize - 1]), path[pathSize - 1], endPos, closestEnd)))
    return DT_FAILURE | DT_INVALID_PARAM;

  dtStatus status = out.Append(closestStart, DT_STRAIGHTPATH_START, path[0]);
  if (status != DT_IN_PROGRESS) return status;

  if (pathSize > 1) {
    float apex[3];
    dtVcopy(apex, closestStart);
    int apexIndex = 0;
    FunnelSide left, right;
    for (FunnelSide* side : {&left, &right}) {
      dtVcopy(side->point, apex);
      side->ref = path[0];
    }

    for (int i = 0; i < pathSize; ++i) {
      float portalLeft[3], portalRight[3];
      unsigned char toType = DT_POLYTYPE_GROUND;
      if (i + 1 < pathSize) {
        const Polygon* from = i == 0 ? first : table.Find(path[i]);
        const PolygonTable::Portal* portal = from ? from->PortalTo(path[i + 1]) : nullptr;
        if (!portal) {
          // The next polygon is not a neighbour: the path so far, to the point of this one
          // nearest to the end.
          if (dtStatusFailed(ClosestOnBoundary(query, from, path[i], endPos, closestEnd)))
            return DT_FAILURE | DT_INVALID_PARAM;
          out.Append(closestEnd, 0, path[i]);
          return DT_SUCCESS | DT_PARTIAL_RESULT | out.Full();
        }
        dtVcopy(portalLeft, &portal->left.x);
        dtVcopy(portalRight, &portal->right.x);
        toType = portal->toType;
        // Starting right on the first portal: go on to the next.
        if (i == 0) {
          float t;
          if (dtDistancePtSegSqr2D(apex, portalLeft, portalRight, t) < dtSqr(0.001f)) continue;
        }
      } else {
        dtVcopy(portalLeft, closestEnd);
        dtVcopy(portalRight, closestEnd);
      }

      // The right side takes the portal's right point, then the left side its left point. A side
      // that would cross the other makes the other side's point a corner.
      const auto narrow = [&](FunnelSide& side, const float* point) {
        dtVcopy(side.point, point);
        side.ref = i + 1 < pathSize ? path[i + 1] : 0;
        side.type = toType;
        side.index = i;
      };
      const FunnelSide* corner = nullptr;
      switch (Take<true>(apex, right, left, portalRight)) {
        case SideStep::kNarrows: narrow(right, portalRight); break;
        case SideStep::kCrosses: corner = &left; break;
        case SideStep::kWidens: break;
      }
      if (!corner) {
        switch (Take<false>(apex, left, right, portalLeft)) {
          case SideStep::kNarrows: narrow(left, portalLeft); break;
          case SideStep::kCrosses: corner = &right; break;
          case SideStep::kWidens: break;
        }
      }
      if (!corner) continue;
      // The walk starts again from the corner.
      dtVcopy(apex, corner->point);
      apexIndex = corner->index;
      status = out.Append(apex, CornerFlags(corner->ref, corner->type), corner->ref);
      if (status != DT_IN_PROGRESS) return status;
      for (FunnelSide* side : {&left, &right}) {
        dtVcopy(side->point, apex);
        side->index = apexIndex;
      }
      i = apexIndex;
    }
  }

  out.Append(closestEnd, DT_STRAIGHTPATH_END, 0);
  return DT_SUCCESS | out.Full();
}

}  // namespace pc
