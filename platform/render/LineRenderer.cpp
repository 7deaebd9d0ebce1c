/*
 * Turns a list of points into one draw that holds a position, colour and width for each point.
 * AppendDraw drives the work: WorldPositions puts the points in world space, PointFraction places
 * each one between 0 and 1, and ColorAt and WidthAt blend the start and end values there.
 * SetPositionCount, SetPosition and GetPosition check their input against the list and log a
 * warning when it does not fit.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/RenderChecks.h"

namespace pc {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("startWidth", &LineRenderer::startWidth, checks::NotNegative)
      .Field("endWidth", &LineRenderer::endWidth, checks::NotNegative)
      .Field("material", &LineRenderer::material)
      .Op("SetPositionCount", &LineRenderer::SetPositionCount);
}

void LineRenderer::SetPositionCount(int32_t count) {
  if (count > kMaxPoints)
    log::Warning("LineRenderer on {}: {} points is too many; keeping {}", GetEntity().Path(), count, kMaxPoints);
  // Clamping comes before the cast, because a negative count turned into size_t would ask for an
  // enormous list.
  positions.resize(static_cast<size_t>(std::clamp(count, 0, kMaxPoints)));
}

bool LineRenderer::CheckIndex(int32_t index, const char* what) const {
  if (index >= 0 && index < PositionCount()) return true;
  log::Warning("LineRenderer on {}: {} point {} of {}", GetEntity().Path(), what, index, PositionCount());
  return false;
}

void LineRenderer::SetPosition(int32_t index, glm::vec3 point) {
  if (CheckIndex(index, "no such point to set:")) positions[static_cast<size_t>(index)] = point;
}

glm::vec3 LineRenderer::GetPosition(int32_t index) const {
  return CheckIndex(index, "no such point to read:") ? positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

namespace {
// std::clamp returns NaN unchanged, since its comparisons are false for it, so NaN is mapped to
// the start of the line first.
float Along(float t) { return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f); }
}  // namespace

Color LineRenderer::ColorAt(float t) const { return glm::mix(startColor, endColor, Along(t)); }

float LineRenderer::WidthAt(float t) const { return glm::mix(startWidth, endWidth, Along(t)); }

float LineRenderer::PointFraction(size_t index) const {
  // Fractions go by index and not by distance: three points get 0, 0.5 and 1 however unevenly they
  // are spaced. The size test also keeps a single point from dividing 0 by 0.
  return positions.size() < 2 ? 0.0f : static_cast<float>(index) / static_cast<float>(positions.size() - 1);
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  const glm::mat4 m = GetTransform().WorldMatrix();
  std::vector<glm::vec3> out;
  out.reserve(positions.size());
  // A w of 1 lets the matrix's translation act on the point; with 0 it would only be rotated and
  // scaled.
  for (const glm::vec3& p : positions) out.emplace_back(m * glm::vec4(p, 1.0f));
  return out;
}

void LineRenderer::AppendDraw(std::vector<LineDraw>& out) const {
  if (positions.size() < 2) return;
  LineDraw draw{material ? material : Material::DefaultSprites(), {}, GetEntity().Layer(), &GetEntity()};
  const std::vector<glm::vec3> points = WorldPositions();
  draw.points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const float t = PointFraction(i);
    draw.points.push_back({points[i], ColorAt(t), WidthAt(t)});
  }
  out.push_back(std::move(draw));
}

}  // namespace pc
