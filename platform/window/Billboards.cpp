/*
 * Turns lines and particles into triangles appended to a shared geometry buffer. Both functions
 * offset their indices by the vertices already there, so calls can follow one another in any
 * order.
 */
#include "platform/window/Billboards.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

constexpr float kTiny = 1e-6f;

// For a unit vector: the second axis takes over when `v` is nearly vertical, where a cross product
// with the y axis would come close to zero and could not be normalised.
glm::vec3 AnyPerpendicular(glm::vec3 v) {
  const glm::vec3 axis = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, axis));
}

}  // namespace

void AppendRibbon(const std::vector<LinePoint>& points, glm::vec3 eye, SceneGeometry& out) {
  const size_t n = points.size();
  if (n < 2) return;
  float total = 0.0f;
  for (size_t i = 1; i < n; ++i) total += glm::distance(points[i - 1].position, points[i].position);
  const auto first = static_cast<uint32_t>(out.vertices.size());
  glm::vec3 side{0.0f};
  glm::vec3 lastTangent{1.0f, 0.0f, 0.0f};
  float along = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const LinePoint& p = points[i];
    if (i > 0) along += glm::distance(points[i - 1].position, p.position);
    // The tangent through a point looks at both neighbours, so joints bend smoothly.
    glm::vec3 tangent = points[std::min(i + 1, n - 1)].position - points[i > 0 ? i - 1 : 0].position;
    // Coinciding points give no direction, so the previous tangent stays in use, or +x at the
    // start.
    if (glm::dot(tangent, tangent) > kTiny) lastTangent = glm::normalize(tangent);
    const glm::vec3 toEye = eye - p.position;
    const glm::vec3 cross = glm::cross(lastTangent, toEye);
    // Seen end-on the ribbon has no facing side: keep the last one rather than flip.
    if (glm::dot(cross, cross) > kTiny) side = glm::normalize(cross);
    else if (side == glm::vec3(0.0f)) side = AnyPerpendicular(lastTangent);
    const glm::vec3 half = side * (p.width * 0.5f);
    const glm::vec3 normal = glm::dot(toEye, toEye) > kTiny ? glm::normalize(toEye) : glm::vec3(0, 1, 0);
    // Texture position follows distance, not point count: points at 0, 1 and 4 along a line get 0,
    // 0.25 and 1. If the whole line has no length, the index is used instead of dividing by zero.
    const float u = total > kTiny ? along / total : static_cast<float>(i) / static_cast<float>(n - 1);
    out.vertices.push_back({p.position - half, normal, {u, 0.0f}, p.color});
    out.vertices.push_back({p.position + half, normal, {u, 1.0f}, p.color});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices `first + 2 * i` and the one after it, so each segment joins two such
    // pairs with two triangles; three points give 6 vertices and 12 indices.
    const uint32_t a = first + 2 * i;
    out.indices.insert(out.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
}

void AppendParticleQuads(const std::vector<ParticleVertex>& particles, glm::vec3 right, glm::vec3 up,
                         glm::vec3 towardsCamera, SceneGeometry& out) {
  for (const ParticleVertex& p : particles) {
    // Must be read before the pushes below, as the quad's indices count from it.
    const auto first = static_cast<uint32_t>(out.vertices.size());
    const glm::vec3 r = right * (p.size * 0.5f);
    const glm::vec3 u = up * (p.size * 0.5f);
    out.vertices.push_back({p.position - r - u, towardsCamera, {0.0f, 0.0f}, p.color});
    out.vertices.push_back({p.position + r - u, towardsCamera, {1.0f, 0.0f}, p.color});
    out.vertices.push_back({p.position + r + u, towardsCamera, {1.0f, 1.0f}, p.color});
    out.vertices.push_back({p.position - r + u, towardsCamera, {0.0f, 1.0f}, p.color});
    out.indices.insert(out.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

}  // namespace pc
