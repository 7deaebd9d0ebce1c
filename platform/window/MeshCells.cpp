#include "platform/window/MeshCells.h"

#include <cmath>
#include <limits>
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

// Cuts `polygon` along every plane of `axis` at a multiple of `cell` that crosses it.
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

// A cell and which of its faces (see FacingClass).
using CellKey = std::tuple<int, int, int, int>;

glm::vec3 FaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::cross(b - a, c - a); }

// A slab (a wall, a floor, a door: thin along one axis, at most this thick in the world) has two
// big sides facing opposite ways, often into different rooms.
constexpr float kSlabThickness = 0.5f;

// The axis a slab is thin along, or -1 for a mesh of any other shape.
int SlabAxis(glm::vec3 worldSize) {
  const int thin = worldSize.x <= worldSize.y && worldSize.x <= worldSize.z ? 0 : (worldSize.y <= worldSize.z ? 1 : 2);
  const float middle = std::min(worldSize[(thin + 1) % 3], worldSize[(thin + 2) % 3]);
  return worldSize[thin] <= kSlabThickness && 4.0f * worldSize[thin] <= middle ? thin : -1;
}

// A slab's faces go in three groups, its front, its back and its edges, so that each side is one
// flat part lit only by the lights in front of it and left out when seen from behind. Other
// meshes are not grouped: each more part is one more draw.
int FacingClass(glm::vec3 n, int slabAxis) {
  if (slabAxis < 0) return 0;
  const glm::vec3 m = glm::abs(n);
  if (m[slabAxis] < m[(slabAxis + 1) % 3] || m[slabAxis] < m[(slabAxis + 2) % 3]) return 2;
  return n[slabAxis] > 0.0f ? 0 : 1;
}

CellKey CellOf(const Polygon& p, int facing, glm::vec3 cell, const glm::bvec3& cellAxes) {
  glm::vec3 centre{0.0f};
  for (const SceneVertex& v : p) centre += v.position;
  centre /= static_cast<float>(p.size());
  auto index = [&](int axis) { return cellAxes[axis] ? static_cast<int>(std::floor(centre[axis] / cell[axis])) : 0; };
  return {index(0), index(1), index(2), facing};
}

// The plane of `part` when all its triangles and vertex normals face one way.
std::optional<FacingPlane> FacingOf(const SceneGeometry& g, const MeshPart& part) {
  constexpr float kSameWay = 1.0f - 1e-6f;
  std::optional<glm::vec3> normal;
  auto sameWay = [&](glm::vec3 n) { return glm::dot(glm::normalize(n), *normal) >= kSameWay; };
  const uint32_t end = part.firstIndex + part.indexCount;
  for (uint32_t i = part.firstIndex; i + 2 < end; i += 3) {
    const glm::vec3 n = FaceNormal(g.vertices[g.indices[i]].position, g.vertices[g.indices[i + 1]].position,
                                   g.vertices[g.indices[i + 2]].position);
    if (glm::dot(n, n) < 1e-20f) continue;  // no area, nothing drawn
    if (!normal) normal = glm::normalize(n);
    if (!sameWay(n)) return std::nullopt;
  }
  if (!normal) return std::nullopt;
  FacingPlane plane{*normal, std::numeric_limits<float>::infinity()};
  for (uint32_t i = part.firstIndex; i < end; ++i) {
    const SceneVertex& v = g.vertices[g.indices[i]];
    if (glm::dot(v.normal, v.normal) == 0.0f || !sameWay(v.normal)) return std::nullopt;
    plane.offset = std::min(plane.offset, glm::dot(*normal, v.position));
  }
  return plane;
}

MeshCells Whole(const Mesh& mesh) {
  MeshCells out;
  out.geometry = ToSceneGeometry(mesh);
  MeshPart part;
  part.indexCount = static_cast<uint32_t>(mesh.indices.size());
  part.bounds = mesh.bounds;
  part.facing = FacingOf(out.geometry, part);
  out.parts.push_back(part);
  return out;
}

}  // namespace

MeshCells SplitIntoCells(const Mesh& mesh, float cellSize, float vertexSpacing, glm::vec3 scale) {
  scale = glm::abs(scale);
  if (!(cellSize > 0.0f) || mesh.bounds.IsEmpty() || !(glm::min(scale.x, glm::min(scale.y, scale.z)) > 0.0f))
    return Whole(mesh);
  // In mesh units, per axis; a whole number of spacings to a cell, so every cell plane is also
  // a cut plane.
  const glm::vec3 cell = cellSize / scale;
  const float perCell = vertexSpacing > 0.0f && vertexSpacing < cellSize ? std::round(cellSize / vertexSpacing) : 1.0f;
  const glm::vec3 spacing = cell / perCell;
  const glm::vec3 size = mesh.bounds.Size();

  // Only across the mesh's long sides: a floor is cut into tiles, not into a top and a bottom.
  const glm::bvec3 cutAxes = glm::greaterThan(size, spacing);
  if (!glm::any(cutAxes)) return Whole(mesh);
  const glm::bvec3 cellAxes = glm::greaterThan(size, cell);
  const int slabAxis = SlabAxis(size * scale);
  const SceneGeometry whole = ToSceneGeometry(mesh);
  std::map<CellKey, std::vector<Polygon>> cells;
  std::vector<Polygon> pieces, next;
  for (size_t t = 0; t + 2 < whole.indices.size(); t += 3) {
    pieces.assign(1, {whole.vertices[whole.indices[t]], whole.vertices[whole.indices[t + 1]],
                      whole.vertices[whole.indices[t + 2]]});
    const int facing =
        FacingClass(FaceNormal(pieces[0][0].position, pieces[0][1].position, pieces[0][2].position), slabAxis);
    for (int axis = 0; axis < 3; ++axis) {
      if (!cutAxes[axis]) continue;
      next.clear();
      for (const Polygon& p : pieces) CutAlong(p, axis, spacing[axis], next);
      pieces.swap(next);
    }
    for (Polygon& p : pieces) cells[CellOf(p, facing, cell, cellAxes)].push_back(std::move(p));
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
    part.facing = FacingOf(out.geometry, part);
    if (part.indexCount > 0) out.parts.push_back(part);
  }
  return out;
}

}  // namespace pc
