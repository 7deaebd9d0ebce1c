// Laying poses over each other: a layer at full weight and the end of a blend slerp all the way
// by a shorter route, which must give the very bits of the general slerp.
#include <gtest/gtest.h>

#include "platform/animation/Pose.h"
#include "platform/core/Transform.h"

namespace pc {
namespace {

Pose OneRotation(glm::quat rotation) {
  Pose pose;
  pose.Reset(1);
  pose.targets[0].rotation = rotation;
  pose.targets[0].channels = kPoseRotation;
  return pose;
}

TEST(Pose, FullWeightAndABlendsEndGiveTheBitsOfTheGeneralSlerp) {
  struct Case {
    const char* what;
    glm::quat from;
    glm::quat to;
  };
  const glm::quat tilted = EulerDegrees({10, 20, 30});
  const Case cases[] = {
      {"from rest", glm::quat(1, 0, 0, 0), EulerDegrees({0, 0, 40})},
      {"far apart", tilted, EulerDegrees({-50, 80, -20})},
      {"across the half turn, the short way", EulerDegrees({0, 170, 0}), EulerDegrees({0, -170, 0})},
      {"the negated quaternion", tilted, -tilted},
      {"nearly equal (the linear branch)", EulerDegrees({0, 0, 30}), EulerDegrees({0, 0, 30.00001f})},
      {"equal", tilted, tilted},
  };
  const Pose rest = OneRotation(glm::quat(1, 0, 0, 0));
  for (const Case& c : cases) {
    const glm::quat expected = glm::slerp(c.from, c.to, 1.0f);

    Pose overlaid = OneRotation(c.from);
    overlaid.Overlay(OneRotation(c.to), 1.0f);
    EXPECT_TRUE(SameBits(overlaid.targets[0].rotation, expected)) << c.what;

    Pose blended = OneRotation(c.to);
    blended.BlendFrom(OneRotation(c.from), 1.0f, rest);
    EXPECT_TRUE(SameBits(blended.targets[0].rotation, expected)) << c.what;

    Pose partial = OneRotation(c.from);
    partial.Overlay(OneRotation(c.to), 0.25f);
    EXPECT_TRUE(SameBits(partial.targets[0].rotation, glm::slerp(c.from, c.to, 0.25f))) << c.what;
  }
}

}  // namespace
}  // namespace pc
