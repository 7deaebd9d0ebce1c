#include "platform/navigation/PolygonTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>

namespace pc {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Detour reads points as packed x, y, z floats");

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The one height of every point of a ground polygon's mesh and detail mesh, or NaN. A height of
// -0 does not count: Detour's interpolation adds +0 to it and answers +0.
float LevelHeight(const dtMeshTile& tile, const dtPoly& poly, int index) {
  if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) return NAN;
  const float height = tile.verts[poly.verts[0] * 3 + 1];
  if (!std::isfinite(height) || (height == 0.0f && std::signbit(height))) return NAN;
  for (int i = 0; i < poly.vertCount; ++i)
    if (!SameBits(tile.verts[poly.verts[i] * 3 + 1], height)) return NAN;
  if (!tile.detailMeshes) return height;
  const dtPolyDetail& detail = tile.detailMeshes[index];
  for (unsigned int i = 0; i < detail.vertCount; ++i)
    if (!SameBits(tile.detailVerts[(detail.vertBase + i) * 3 + 1], height)) return NAN;
  return height;
}

// Bounds of a polygon's corners and detail points, grown by far more than the rounding of a point
// worked out on its surface.
void Bound(const dtMeshTile& tile, const dtPoly& poly, int index, PolygonTable::Polygon& out) {
  glm::vec3 lower(INFINITY), upper(-INFINITY);
  const auto take = [&](const float* p) {
    lower = glm::min(lower, glm::vec3(p[0], p[1], p[2]));
    upper = glm::max(upper, glm::vec3(p[0], p[1], p[2]));
  };
  for (int i = 0; i < poly.vertCount; ++i) take(&tile.verts[poly.verts[i] * 3]);
  if (tile.detailMeshes) {
    const dtPolyDetail& detail = tile.detailMeshes[index];
    for (unsigned int i = 0; i < detail.vertCount; ++i) take(&tile.detailVerts[(detail.vertBase + i) * 3]);
  }
  const glm::vec3 margin = 1e-3f + 1e-5f * glm::max(glm::abs(lower), glm::abs(upper));
  out.lower = lower - margin;
  out.upper = upper + margin;
}

// The edge a link inside one tile crosses: Detour's portal between two ground polygons.
PolygonTable::Portal PortalOf(const dtMeshTile& tile, const dtPoly& poly, const dtLink& link) {
  PolygonTable::Portal portal;
  portal.to = link.ref;
  portal.toType = DT_POLYTYPE_GROUND;
  dtVcopy(&portal.left.x, &tile.verts[poly.verts[link.edge] * 3]);
  dtVcopy(&portal.right.x, &tile.verts[poly.verts[(link.edge + 1) % static_cast<int>(poly.vertCount)] * 3]);
  return portal;
}

// Detour's crossing test rounds where an edge crosses by far less than this plus a part in
// 100,000 of the coordinates: a point that far inside every edge is inside by that test too.
constexpr float kCrossingRounding = 1e-3f;

// The inward edge lines of a convex polygon (corners in a straight line allowed), or none.
std::vector<glm::vec3> EdgeLines(const PolygonTable::Polygon& polygon) {
  const int n = polygon.vertCount;
  const auto at = [&](int i) {
    const glm::vec3& v = polygon.verts[static_cast<size_t>(i % n)];
    return glm::vec2(v.x, v.z);
  };
  float area = 0;  // twice the signed area: positive for a polygon whose corners turn left
  for (int i = 0; i < n; ++i) area += at(i).x * at(i + 1).y - at(i + 1).x * at(i).y;
  if (n < 3 || !(std::abs(area) > 0)) return {};
  std::vector<glm::vec3> lines;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 a = at(i), b = at(i + 1), c = at(i + 2);
    const glm::vec2 along = b - a;
    const float turn = along.x * (c.y - b.y) - along.y * (c.x - b.x);
    if (turn != 0 && (turn > 0) != (area > 0)) return {};
    const float length = glm::length(along);
    if (!(length > 0)) return {};
    // Inward is to the left of each edge for a polygon that turns left, to the right otherwise.
    const glm::vec2 normal = glm::vec2(-along.y, along.x) / length * (area > 0 ? 1.0f : -1.0f);
    lines.emplace_back(normal.x, normal.y, -glm::dot(normal, a));
  }
  return lines;
}

}  // namespace

float PolygonTable::Polygon::InsideReach(const float* point) const {
  if (edgeLines.empty() || !std::isfinite(point[0]) || !std::isfinite(point[2])) return 0;
  float nearest = INFINITY;
  for (const glm::vec3& line : edgeLines) nearest = std::min(nearest, line.x * point[0] + line.y * point[2] + line.z);
  return nearest - kCrossingRounding - 1e-5f * (std::abs(point[0]) + std::abs(point[2]));
}

bool PolygonTable::Polygon::Contains(const float* point) const {
  return dtPointInPolygon(point, &verts[0].x, vertCount);
}

PolygonTable::PolygonTable(const dtNavMesh& mesh) : mesh_(mesh) {
  tiles_.resize(static_cast<size_t>(mesh.getMaxTiles()));
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    Tile& into = tiles_[static_cast<size_t>(i)];
    if (!tile || !tile->header) continue;
    into.salt = tile->salt;
    into.polys.resize(static_cast<size_t>(tile->header->polyCount));
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) complete_ = false;
      Polygon& out = into.polys[static_cast<size_t>(p)];
      out.vertCount = poly.vertCount;
      for (int v = 0; v < poly.vertCount; ++v)
        std::memcpy(&out.verts[v].x, &tile->verts[poly.verts[v] * 3], sizeof(glm::vec3));
      out.levelHeight = LevelHeight(*tile, poly, p);
      out.edgeLines = EdgeLines(out);
      Bound(*tile, poly, p, out);
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtLink& link = tile->links[l];
        // Detour takes the first link to a neighbour: a later one to the same is never asked for.
        if (out.PortalTo(link.ref)) continue;
        const dtMeshTile* toTile = nullptr;
        const dtPoly* toPoly = nullptr;
        if (dtStatusFailed(mesh.getTileAndPolyByRef(link.ref, &toTile, &toPoly))) continue;
        // Portals to off-mesh links and across tile borders (cut to the linked part) are left to Detour.
        if (toPoly->getType() != DT_POLYTYPE_GROUND || link.side != 0xff) complete_ = false;
        out.portals.push_back(PortalOf(*tile, poly, link));
      }
    }
  }
}

}  // namespace pc
