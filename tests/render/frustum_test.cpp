// The view volume the renderer culls against: what lies wholly outside one side is skipped,
// anything touching the volume is kept.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frustum.h"

namespace pc {
namespace {

Bounds Box(glm::vec3 centre, glm::vec3 half) { return {centre - half, centre + half}; }

TEST(FrustumTest, KeepsWhatTouchesTheViewAndSkipsTheRest) {
  // At (0, 1.6, 0) looking along -z, 60 degrees high, 16:9, 0.1 to 50 m.
  const glm::vec3 eye{0, 1.6f, 0};
  const glm::mat4 view = glm::lookAt(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const Frustum frustum(glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 50.0f) * view);
  const glm::vec3 small{0.3f};
  struct Case {
    const char* what;
    Bounds bounds;
    bool kept;
  };
  const Case cases[] = {
      {"straight ahead", Box({0, 1.6f, -5}, small), true},
      {"behind the eye", Box({0, 1.6f, 5}, small), false},
      {"far out to the left", Box({-20, 1.6f, -5}, small), false},
      {"just over the right edge, half inside", Box({5.3f, 1.6f, -5}, {0.5f, 0.3f, 0.3f}), true},
      {"high above", Box({0, 30, -5}, small), false},
      {"beyond the far plane", Box({0, 1.6f, -60}, small), false},
      {"across the near plane", Box(eye + glm::vec3(0, 0, -0.1f), glm::vec3(0.05f)), true},
      {"between the eye and the near plane", Box(eye, glm::vec3(0.05f)), false},
      {"a floor around the eye", Box({0, -0.1f, 0}, {8, 0.1f, 8}), true},
      {"a wall behind the eye", Box({0, 1.25f, 3}, {8, 1.25f, 0.1f}), false},
      {"unknown extent", Bounds{}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.MayContain(c.bounds), c.kept) << c.what;
}

}  // namespace
}  // namespace pc
