// Which lights a frame shades with.
#include <gtest/gtest.h>

#include "platform/window/SceneLights.h"

namespace pc {
namespace {

// Feeds hand-built frames through the two steps that decide what lights a draw. SelectLights
// reduces a RenderFrame to one sun, an ambient colour and a capped list of point lights, and
// LightsTouching then picks indices into that list for one draw's bounds. The later tests fill
// SceneLights directly, so the second step is checked apart from the first.
LightDraw Sun(glm::vec3 direction, Color color, float intensity) {
  LightDraw l;
  l.kind = LightKind::Directional;
  l.direction = direction;
  l.color = color;
  l.intensity = intensity;
  return l;
}

LightDraw Lamp(glm::vec3 position, float range, float intensity = 1.0f) {
  LightDraw l;
  l.kind = LightKind::Point;
  l.position = position;
  l.range = range;
  l.intensity = intensity;
  return l;
}

TEST(SceneLights, TheBrightestSunShinesTowardsWhereItsLightGoes) {
  RenderFrame frame;
  frame.ambient = {0.1f, 0.2f, 0.3f, 1.0f};
  frame.lights = {Sun({0, -2, 0}, {1, 1, 1, 1}, 0.5f), Sun({0, 0, -1}, {1, 0.5f, 0, 1}, 2.0f),
                  Sun({1, 0, 0}, {1, 1, 1, 1}, 0.0f)};
  const SceneLights lights = SelectLights(frame);
  // The colour comes out multiplied by the intensity, (1, 0.5, 0) * 2 = (2, 1, 0), and the
  // direction is negated to point at the sun.
  EXPECT_EQ(lights.sunColor, glm::vec3(2.0f, 1.0f, 0.0f));
  EXPECT_EQ(lights.towardsSun, glm::vec3(0, 0, 1));
  EXPECT_EQ(lights.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST(SceneLights, WithoutASunNothingShinesFromIt) {
  RenderFrame frame;
  frame.lights = {Lamp({0, 0, 0}, 5.0f), Sun({0, 0, 0}, {1, 1, 1, 1}, 1.0f)};  // no direction: no sun
  EXPECT_EQ(SelectLights(frame).sunColor, glm::vec3(0.0f));
}

TEST(SceneLights, PointLightsWhoseReachComesNearestTheCameraWinAndDarkOnesAreLeftOut) {
  RenderFrame frame;
  frame.camera.position = {0, 0, 0};
  frame.lights = {
      Lamp({30, 0, 0}, 5.0f),         // 25 beyond its reach
      Lamp({10, 0, 0}, 20.0f),        // the camera inside its reach
      Lamp({0, 8, 0}, 4.0f),          // 4 beyond
      Lamp({1, 0, 0}, 5.0f, 0.0f),    // dark
      Lamp({2, 0, 0}, 0.0f),          // no reach
      Lamp({0, 0, 12}, 10.0f),        // 2 beyond
  };
  // The sort key is distance minus range: 10 - 20 = -10, 12 - 10 = 2, 8 - 4 = 4, 30 - 5 = 25. With
  // a limit of 3 the last drops out, and the lamp 12 away beats the one 8 away.
  const SceneLights lights = SelectLights(frame, 3);
  ASSERT_EQ(lights.points.size(), 3u);
  EXPECT_EQ(lights.points[0].position, glm::vec3(10, 0, 0));
  EXPECT_EQ(lights.points[1].position, glm::vec3(0, 0, 12));
  EXPECT_EQ(lights.points[2].position, glm::vec3(0, 8, 0));
  // Asking for 100 must not lift the fixed cap.
  frame.lights.assign(20, Lamp({0, 0, 0}, 1.0f));
  EXPECT_EQ(SelectLights(frame, 100).points.size(), SceneLights::kMaxPointLights);
}

TEST(SceneLights, ADrawTakesOnlyTheLightsThatReachItsBoundsNearestFirst) {
  SceneLights lights;
  // The expected lists below hold positions in this order, not x values: index 5 is the light at
  // 2.5, which is 1.5 from the box's face at x = 1.
  for (const float x : {0.0f, 10.0f, 3.9f, 20.0f, 3.0f, 2.5f, 4.0f})
    lights.points.push_back({{x, 0, 0}, 3.0f, {1, 1, 1}});
  Bounds box;
  box.Encapsulate({-1, -1, -1});
  box.Encapsulate({1, 1, 1});
  auto picked = [&](const Bounds& b, size_t max) {
    const DrawLights d = LightsTouching(lights, b, max);
    // Only the first count entries of index are a result.
    return std::vector<int>(d.index.begin(), d.index.begin() + static_cast<std::ptrdiff_t>(d.count));
  };
  EXPECT_EQ(picked(box, 4), (std::vector<int>{0, 5, 4, 2}));  // inside, then 1.5, 2 and 2.9 away; range 3 reaches no further
  EXPECT_EQ(picked(box, 2), (std::vector<int>{0, 5}));
  Bounds far;
  far.Encapsulate({100, 100, 100});
  EXPECT_TRUE(picked(far, 4).empty());
  EXPECT_EQ(picked(Bounds{}, 3), (std::vector<int>{0, 1, 2})) << "unknown bounds take the frame's first";
  // The nearest are the ones shaded per pixel; never more than there are.
  const DrawLights split = LightsTouching(lights, box, 4, 1);
  EXPECT_EQ(split.perPixel, 1u);
  EXPECT_EQ(split.PerVertex(), 3u);
  EXPECT_EQ(LightsTouching(lights, far, 4, 1).perPixel, 0u);
  // A flat draw facing -x is lit only by the lights in front of it, at x < 0.5.
  const FacingPlane wall{{-1, 0, 0}, -0.5f};
  // Of the lights at 0, 2.5, 3 and 3.9 that reach the box, only x = 0 lies before the plane.
  const DrawLights front = LightsTouching(lights, box, 4, 1, &wall);
  EXPECT_EQ(std::vector<int>(front.index.begin(), front.index.begin() + static_cast<std::ptrdiff_t>(front.count)),
            (std::vector<int>{0}));
}

}  // namespace
}  // namespace pc
