#pragma once
// The lights one frame shades with: one directional light and the point lights that matter most
// to the camera, in the form the scene shader takes them.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/window/FacingPlane.h"

namespace pc {

struct ShaderPointLight {
  glm::vec3 position{0.0f};
  float range = 1.0f;
  glm::vec3 color{0.0f};  // colour × intensity
};

struct SceneLights {
  static constexpr size_t kMaxPointLights = 16;
  glm::vec3 ambient{0.0f};
  glm::vec3 towardsSun{0.0f, 1.0f, 0.0f};  // unit vector towards the directional light
  glm::vec3 sunColor{0.0f};                // colour × intensity; zero without one
  std::vector<ShaderPointLight> points;    // at most kMaxPointLights
};

// The brightest directional light, and the point lights whose reach comes nearest the eye
// (a light around the camera first); lights that add nothing are left out.
SceneLights SelectLights(const RenderFrame& frame, size_t maxPointLights = SceneLights::kMaxPointLights);

// The few point lights one draw is shaded with: software GL pays for every light at every pixel,
// so only the nearest ones are worked out there and the rest at the draw's vertices.
struct DrawLights {
  static constexpr size_t kMax = 4;
  std::array<uint8_t, kMax> index{};  // into SceneLights::points, nearest first
  size_t count = 0;
  size_t perPixel = 0;  // the first `perPixel` of them; the others light the vertices

  size_t PerVertex() const { return count - perPixel; }
};

// The lights of `lights.points` whose reach touches `bounds`, nearest first, at most `max`
// (DrawLights::kMax at most), of which the first `perPixel` are shaded at every pixel. Empty
// bounds (unknown extent) take the frame's first lights. With a `facing` (world space), lights
// behind it are left out: they light none of the draw.
DrawLights LightsTouching(const SceneLights& lights, const Bounds& bounds, size_t max = DrawLights::kMax,
                          size_t perPixel = DrawLights::kMax, const FacingPlane* facing = nullptr);

}  // namespace pc
