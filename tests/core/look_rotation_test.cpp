// LookRotation: a unit rotation whose forward (-Z) is the direction, for any direction and up,
// those nearly along each other included.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"

namespace pc {
namespace {

TEST(LookRotation, IsAUnitRotationFacingTheDirectionEvenNearlyAlongUp) {
  struct Case {
    glm::vec3 direction, up;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 1, 0}},     {{1, 0, 0}, {0, 1, 0}},      {{0, 1, 0}, {0, 1, 0}},
      {{0, -1, 0}, {0, 1, 0}},     {{1e-5f, 1, 0}, {0, 1, 0}},  {{0, -1, 2e-4f}, {0, 1, 0}},
      {{3e-3f, 1, 0}, {0, 1, 0}},  {{1, 1e-4f, 0}, {1, 0, 0}},  {{0.3f, 0.2f, -2}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
    const glm::quat q = LookRotation(c.direction, c.up);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(q * glm::vec3(0, 0, -1), glm::normalize(c.direction)), 1 - 1e-5f);
  }
}

}  // namespace
}  // namespace pc
