/*
 * Chooses lights in two steps. SelectLights runs once on a frame and boils its lights down to
 * ambient, one sun and a short list of point lights; LightsTouching then picks from that list, by
 * index, the few that reach one draw's bounds. The indices hold only for the SceneLights they were
 * picked from.
 */
#include "platform/window/SceneLights.h"

#include <algorithm>

namespace pc {

namespace {

glm::vec3 Radiance(const LightDraw& light) { return glm::vec3(light.color) * std::max(light.intensity, 0.0f); }

float Brightness(glm::vec3 c) { return c.r + c.g + c.b; }

}  // namespace

SceneLights SelectLights(const RenderFrame& frame, size_t maxPointLights) {
  SceneLights out;
  out.ambient = glm::vec3(frame.ambient);
  maxPointLights = std::min(maxPointLights, SceneLights::kMaxPointLights);
  struct Candidate {
    float gap;  // how far the eye is outside the light's reach
    ShaderPointLight light;
  };
  std::vector<Candidate> candidates;
  for (const LightDraw& l : frame.lights) {
    const glm::vec3 radiance = Radiance(l);
    if (Brightness(radiance) <= 0.0f) continue;
    if (l.kind == LightKind::Directional) {
      const float length = glm::length(l.direction);
      // sunColor starts at zero, so the first directional light with any brightness wins; on a tie
      // the earlier one stays.
      if (length > 0.0f && Brightness(radiance) > Brightness(out.sunColor)) {
        out.sunColor = radiance;
        out.towardsSun = -l.direction / length;
      }
    } else if (l.range > 0.0f) {
      // A light 10 away with a range of 6 has a gap of 4; one whose reach includes the eye has 0.
      // The stable sort below keeps equal gaps in the frame's order.
      const float gap = std::max(0.0f, glm::distance(l.position, frame.camera.position) - l.range);
      candidates.push_back({gap, {l.position, l.range, radiance}});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.gap < b.gap; });
  for (size_t i = 0; i < candidates.size() && i < maxPointLights; ++i) out.points.push_back(candidates[i].light);
  return out;
}

DrawLights LightsTouching(const SceneLights& lights, const Bounds& bounds, size_t max, size_t perPixel,
                          const FacingPlane* facing) {
  DrawLights out;
  max = std::min(max, DrawLights::kMax);
  struct Near {
    float gap;
    uint8_t index;
  };
  std::array<Near, SceneLights::kMaxPointLights> touching{};
  size_t n = 0;
  for (size_t i = 0; i < lights.points.size() && i < SceneLights::kMaxPointLights; ++i) {
    const ShaderPointLight& l = lights.points[i];
    if (facing && facing->Behind(l.position)) continue;
    float gap = 0.0f;
    if (!bounds.IsEmpty()) {
      // Clamping gives the point of the box nearest the light, or the light itself when it is
      // inside (gap 0). A lamp 3 from the box with a range of 3 only just reaches it and is left
      // out.
      gap = glm::distance(glm::clamp(l.position, bounds.min, bounds.max), l.position);
      if (gap >= l.range) continue;
    }
    touching[n++] = {gap, static_cast<uint8_t>(i)};
  }
  std::stable_sort(touching.begin(), touching.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const Near& a, const Near& b) { return a.gap < b.gap; });
  for (size_t i = 0; i < n && out.count < max; ++i) out.index[out.count++] = touching[i].index;
  // Never more than count, or PerVertex() would wrap below zero: 2 lights with a perPixel of 4
  // give 2 and 0.
  out.perPixel = std::min(out.count, perPixel);
  return out;
}

}  // namespace pc
