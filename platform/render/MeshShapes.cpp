#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace pc {

const std::vector<std::string>& MeshShapeNames() {
  static const std::vector<std::string> names{"none", "box", "sphere", "cylinder", "capsule", "plane", "cone"};
  return names;
}

std::string ShapeName(MeshShape shape) {
  const auto i = static_cast<size_t>(shape);
  return i < MeshShapeNames().size() ? MeshShapeNames()[i] : std::to_string(i);
}

namespace {

// One ring of a surface of revolution: its radius and height, the outward normal in the
// (radial, up) plane, and the texture row.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;
  float v;
};

glm::vec3 Around(float angle) { return {std::sin(angle), 0.0f, std::cos(angle)}; }

// Sweeps `profile` (bottom to top) around the Y axis. A ring of radius 0 is a pole: its band
// gets one triangle per segment instead of two.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t first = static_cast<uint32_t>(m.VertexCount());
  const uint32_t columns = static_cast<uint32_t>(segments) + 1;  // the seam is doubled for the uvs
  for (const ProfilePoint& p : profile)
    for (uint32_t j = 0; j < columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const glm::vec3 dir = Around(u * glm::two_pi<float>());
      m.AddVertex(dir * p.radius + glm::vec3(0, p.y, 0), glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                  {u, p.v});
    }
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      const uint32_t a = first + i * columns + j, b = a + 1;  // lower ring, left and right
      const uint32_t d = a + columns, c = d + 1;              // upper ring
      if (profile[i + 1].radius > 0.0f) m.AddTriangle(a, c, d);
      if (profile[i].radius > 0.0f) m.AddTriangle(a, b, c);
    }
}

// A flat disc at height `y` facing up (+Y) or down.
void Disc(Mesh& m, float y, float radius, int segments, bool up) {
  const glm::vec3 normal{0, up ? 1.0f : -1.0f, 0};
  const uint32_t centre = m.AddVertex({0, y, 0}, normal, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const glm::vec3 dir = Around(glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments));
    m.AddVertex(dir * radius + glm::vec3(0, y, 0), normal, {0.5f + dir.x * 0.5f, 0.5f - dir.z * 0.5f});
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
    const uint32_t p = centre + 1 + j;
    if (up) m.AddTriangle(centre, p, p + 1);
    else m.AddTriangle(centre, p + 1, p);
  }
}

// A rectangle centred on `centre` spanning ±u and ±v; it faces cross(u, v).
void Quad(Mesh& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  const uint32_t a = m.AddVertex(centre - u - v, n, {0, 0});
  m.AddVertex(centre + u - v, n, {1, 0});
  m.AddVertex(centre + u + v, n, {1, 1});
  m.AddVertex(centre - u + v, n, {0, 1});
  m.AddTriangle(a, a + 1, a + 2);
  m.AddTriangle(a, a + 2, a + 3);
}

// Rings of a half sphere of `radius` from angle `from` to `to` (0 at the bottom pole, pi at the
// top), centred at height `centreY`; `total` is the whole shape's height for the texture rows.
void AddSphereRings(std::vector<ProfilePoint>& out, float radius, float centreY, float from, float to, int rings,
                    float total) {
  for (int i = 0; i <= rings; ++i) {
    const float phi = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
    const bool pole = phi <= 0.0f || phi >= glm::pi<float>();
    const float y = centreY - radius * std::cos(phi);
    out.push_back({pole ? 0.0f : radius * std::sin(phi), y, {std::sin(phi), -std::cos(phi)},
                   total > 0.0f ? y / total + 0.5f : static_cast<float>(i) / static_cast<float>(rings)});
  }
}

Mesh Finish(Mesh m) {
  m.RecalculateBounds();
  return m;
}

}  // namespace

Mesh BuildBox(glm::vec3 size) {
  const glm::vec3 h = size * 0.5f;
  Mesh m;
  Quad(m, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
  Quad(m, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
  Quad(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
  Quad(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
  Quad(m, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0});
  Quad(m, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0});
  return Finish(std::move(m));
}

Mesh BuildPlane(glm::vec2 size) {
  Mesh m;
  Quad(m, glm::vec3(0.0f), {size.x * 0.5f, 0, 0}, {0, 0, -size.y * 0.5f});
  return Finish(std::move(m));
}

Mesh BuildSphere(float radius, int segments) {
  std::vector<ProfilePoint> profile;
  AddSphereRings(profile, radius, 0.0f, 0.0f, glm::pi<float>(), std::max(2, segments / 2), 2.0f * radius);
  Mesh m;
  Revolve(m, profile, segments);
  return Finish(std::move(m));
}

Mesh BuildCylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  Mesh m;
  Revolve(m, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
  Disc(m, h, radius, segments, true);
  Disc(m, -h, radius, segments, false);
  return Finish(std::move(m));
}

Mesh BuildCapsule(float radius, float height, int segments) {
  const float total = std::max(height, 2.0f * radius);
  const float half = total * 0.5f - radius;  // half the length of the straight middle
  const int rings = std::max(2, segments / 4);
  std::vector<ProfilePoint> profile;
  AddSphereRings(profile, radius, -half, 0.0f, glm::half_pi<float>(), rings, total);
  if (half <= 0.0f) profile.pop_back();  // no straight middle: one equator ring
  AddSphereRings(profile, radius, half, glm::half_pi<float>(), glm::pi<float>(), rings, total);
  Mesh m;
  Revolve(m, profile, segments);
  return Finish(std::move(m));
}

Mesh BuildCone(float radius, float height, int segments) {
  const float h = height * 0.5f;
  const glm::vec2 slope = glm::length(glm::vec2(height, radius)) > 0.0f ? glm::normalize(glm::vec2(height, radius))
                                                                         : glm::vec2(0.0f, 1.0f);
  Mesh m;
  Revolve(m, {{radius, -h, slope, 0}, {0.0f, h, slope, 1}}, segments);
  Disc(m, -h, radius, segments, false);
  return Finish(std::move(m));
}

Mesh BuildShape(const ShapeFields& s) {
  switch (s.shape) {
    case MeshShape::Box: return BuildBox(s.size);
    case MeshShape::Plane: return BuildPlane({s.size.x, s.size.z});
    case MeshShape::Sphere: return BuildSphere(s.radius, s.segments);
    case MeshShape::Cylinder: return BuildCylinder(s.radius, s.height, s.segments);
    case MeshShape::Capsule: return BuildCapsule(s.radius, s.height, s.segments);
    case MeshShape::Cone: return BuildCone(s.radius, s.height, s.segments);
    case MeshShape::None: break;
  }
  return {};
}

namespace {

using ShapeKey = std::tuple<int, float, float, float, float, float, int32_t>;

// Only the parameters a shape uses, so a box ignores a stray radius and still hits the cache.
ShapeKey KeyOf(const ShapeFields& s) {
  switch (s.shape) {
    case MeshShape::Box: return {int(s.shape), s.size.x, s.size.y, s.size.z, 0, 0, 0};
    case MeshShape::Plane: return {int(s.shape), s.size.x, 0, s.size.z, 0, 0, 0};
    case MeshShape::Sphere: return {int(s.shape), 0, 0, 0, s.radius, 0, s.segments};
    default: return {int(s.shape), 0, 0, 0, s.radius, s.height, s.segments};
  }
}

bool Usable(const ShapeFields& s) {
  const bool finite = std::isfinite(s.size.x) && std::isfinite(s.size.y) && std::isfinite(s.size.z) &&
                      std::isfinite(s.radius) && std::isfinite(s.height);
  return s.shape != MeshShape::None && finite && s.segments >= 3 && s.segments <= 256;
}

// Weak entries: a mesh no renderer uses any more is freed, and rebuilt if it is asked for again.
std::map<ShapeKey, std::weak_ptr<const Mesh>>& Cache() {
  static std::map<ShapeKey, std::weak_ptr<const Mesh>> cache;
  return cache;
}

void DropExpired() {
  std::erase_if(Cache(), [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace

std::shared_ptr<const Mesh> ShapeMesh(const ShapeFields& shape) {
  if (!Usable(shape)) return nullptr;
  auto& cache = Cache();
  std::weak_ptr<const Mesh>& slot = cache[KeyOf(shape)];
  if (auto mesh = slot.lock()) return mesh;
  auto mesh = std::make_shared<const Mesh>(BuildShape(shape));
  slot = mesh;
  static size_t sweepAt = 64;
  if (cache.size() >= sweepAt) {
    DropExpired();
    sweepAt = std::max<size_t>(64, cache.size() * 2);
  }
  return mesh;
}

size_t ShapeCacheSize() {
  DropExpired();
  return Cache().size();
}

}  // namespace pc
