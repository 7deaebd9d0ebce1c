#include "platform/window/MeshCells.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/window/GpuCache.h"

namespace pc {

namespace {

using Polygon = std::vector<SceneVertex>;

bool Before(const glm::vec3& a, const glm::vec3& b) {
  return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

// The point where the edge a-b meets the plane `axis` = p. Worked out from the edge's endpoints
// in a fixed order, so both faces sharing the edge get the very same point.
SceneVertex Cut(const SceneVertex& a, const SceneVertex& b, int axis, float p) {
  const bool swap = Before(b.position, a.position);
  const SceneVertex& lo = swap ? b : a;
  const SceneVertex& hi = swap ? a : b;
  const float t = (p - lo.position[axis]) / (hi.position[axis] - lo.position[axis]);
  SceneVertex v;
  v.position = lo.position + (hi.position - lo.position) * t;
  v.position[axis] = p;
  v.normal = lo.normal + (hi.normal - lo.normal) * t;
  v.uv = lo.uv + (hi.uv - lo.uv) * t;
  v.color = lo.color + (hi.color - lo.color) * t;
  return v;
}

// The part of a convex polygon on one side of the plane `axis` = p (below it, or above).
// A vertex on the plane belongs to both sides; an edge is cut only where it crosses.
Polygon ClipTo(const Polygon& in, int axis, float p, bool keepBelow) {
  Polygon out;
  const float sign = keepBelow ? 1.0f : -1.0f;
  for (size_t i = 0; i < in.size(); ++i) {
    const SceneVertex& a = in[i];
    const SceneVertex& b = in[(i + 1) % in.size()];
    const float da = sign * (a.position[axis] - p), db = sign * (b.position[axis] - p);
    if (da <= 0.0f) out.push_back(a);
    if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) out.push_back(Cut(a, b, axis, p));
  }
  return out;
}

// Cuts `polygon` along every cell plane of `axis` that crosses it.
void CutAlong(const Polygon& polygon, int axis, float cell, std::vector<Polygon>& out) {
  float lo = polygon[0].position[axis], hi = lo;
  for (const SceneVertex& v : polygon) {
    lo = std::min(lo, v.position[axis]);
    hi = std::max(hi, v.position[axis]);
  }
  Polygon rest = polygon;
  // Planes strictly inside the polygon's span, each worked out from its own number.
  for (float k = std::floor(lo / cell) + 1.0f; k * cell < hi && rest.size() >= 3; k += 1.0f) {
    const float plane = k * cell;
    Polygon below = ClipTo(rest, axis, plane, true);
    if (below.size() >= 3) out.push_back(std::move(below));
    rest = ClipTo(rest, axis, plane, false);
  }
  if (rest.size() >= 3) out.push_back(std::move(rest));
}

using CellKey = std::tuple<int, int, int>;

CellKey CellOf(const Polygon& p, float cell, const glm::bvec3& cutAxes) {
  glm::vec3 centre{0.0f};
  for (const SceneVertex& v : p) centre += v.position;
  centre /= static_cast<float>(p.size());
  auto index = [&](int axis) { return cutAxes[axis] ? static_cast<int>(std::floor(centre[axis] / cell)) : 0; };
  return {index(0), index(1), index(2)};
}

MeshCells Whole(const Mesh& mesh) {
  MeshCells out;
  out.geometry = ToSceneGeometry(mesh);
  out.parts.push_back({0, static_cast<uint32_t>(mesh.indices.size()), mesh.bounds});
  return out;
}

}  // namespace

MeshCells SplitIntoCells(const Mesh& mesh, float cellSize) {
  const glm::vec3 size = mesh.bounds.Size();
  if (!(cellSize > 0.0f) || mesh.bounds.IsEmpty() || std::max({size.x, size.y, size.z}) <= cellSize) return Whole(mesh);

  // Only across the mesh's long sides: a floor is cut into tiles, not into a top and a bottom.
  const glm::bvec3 cutAxes = glm::greaterThan(size, glm::vec3(cellSize));
  const SceneGeometry whole = ToSceneGeometry(mesh);
  std::map<CellKey, std::vector<Polygon>> cells;
  std::vector<Polygon> pieces, next;
  for (size_t t = 0; t + 2 < whole.indices.size(); t += 3) {
    pieces.assign(1, {whole.vertices[whole.indices[t]], whole.vertices[whole.indices[t + 1]],
                      whole.vertices[whole.indices[t + 2]]});
    for (int axis = 0; axis < 3; ++axis) {
      if (!cutAxes[axis]) continue;
      next.clear();
      for (const Polygon& p : pieces) CutAlong(p, axis, cellSize, next);
      pieces.swap(next);
    }
    for (Polygon& p : pieces) cells[CellOf(p, cellSize, cutAxes)].push_back(std::move(p));
  }

  MeshCells out;
  for (const auto& [key, polygons] : cells) {
    MeshPart part;
    part.firstIndex = static_cast<uint32_t>(out.geometry.indices.size());
    for (const Polygon& p : polygons) {
      const auto first = static_cast<uint32_t>(out.geometry.vertices.size());
      for (const SceneVertex& v : p) {
        out.geometry.vertices.push_back(v);
        part.bounds.Encapsulate(v.position);
      }
      // Convex, wound as the triangle it came from: a fan keeps the winding.
      for (uint32_t i = 1; i + 1 < p.size(); ++i) out.geometry.indices.insert(out.geometry.indices.end(), {first, first + i, first + i + 1});
    }
    part.indexCount = static_cast<uint32_t>(out.geometry.indices.size()) - part.firstIndex;
    if (part.indexCount > 0) out.parts.push_back(part);
  }
  return out;
}

}  // namespace pc
