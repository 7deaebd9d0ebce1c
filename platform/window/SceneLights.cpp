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
      if (length > 0.0f && Brightness(radiance) > Brightness(out.sunColor)) {
        out.sunColor = radiance;
        out.towardsSun = -l.direction / length;
      }
    } else if (l.range > 0.0f) {
      const float gap = std::max(0.0f, glm::distance(l.position, frame.camera.position) - l.range);
      candidates.push_back({gap, {l.position, l.range, radiance}});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.gap < b.gap; });
  for (size_t i = 0; i < candidates.size() && i < maxPointLights; ++i) out.points.push_back(candidates[i].light);
  return out;
}

}  // namespace pc
