// Sampling clips: linear keys held at the ends, rotations by the short way, clip time when
// looping or not.
#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.h"

namespace pc {
namespace {

TEST(AnimClip, PositionKeysInterpolateLinearlyAndHoldAtTheEnds) {
  // The first key is at 0.5, not 0, so that time 0 tests the hold before it. At 1.75, halfway from
  // 1.5 to 2.0, y is half of 4, which gives {2, 2, 0}; at 3 the last key holds.
  KeyframeCurve<glm::vec3> curve{{{0.5f, {0, 0, 0}}, {1.5f, {2, 0, 0}}, {2.0f, {2, 4, 0}}}};
  struct Case {
    float time;
    glm::vec3 expected;
  };
  for (const Case c : {Case{0, {0, 0, 0}}, Case{1, {1, 0, 0}}, Case{1.5f, {2, 0, 0}}, Case{1.75f, {2, 2, 0}},
                       Case{3, {2, 4, 0}}}) {
    const glm::vec3 v = curve.Sample(c.time);
    EXPECT_NEAR(glm::distance(v, c.expected), 0, 1e-5) << "at " << c.time;
  }
}

TEST(AnimClip, RotationKeysSlerpTheShortWay) {
  KeyframeCurve<glm::quat> curve{{{0, EulerDegrees({0, 0, 30})}, {0.1f, EulerDegrees({0, 0, -30})}}};
  EXPECT_NEAR(glm::degrees(glm::angle(curve.Sample(0.05f))), 0, 1e-3);
  // A quarter of the way through a 60 degree swing from 30 to -30: 30 - 15 = 15.
  EXPECT_NEAR(glm::degrees(glm::roll(curve.Sample(0.025f))), 15, 1e-3);

  KeyframeCurve<glm::quat> wrap{{{0, EulerDegrees({0, 170, 0})}, {1, EulerDegrees({0, -170, 0})}}};
  EXPECT_NEAR(glm::degrees(glm::angle(wrap.Sample(0.5f))), 180, 1e-2);  // across 180, not through 0
}

TEST(AnimClip, LocalTimeWrapsWhenLoopingAndIsHeldOtherwise) {
  AnimationClip clip;
  clip.length = 2;
  struct Case {
    double time;
    bool loop;
    float expected;
  };
  // With length 2, looping takes 2.5 to 0.5, 4 to 0 and -0.5 to 1.5. Without looping, -1 is held
  // at 0 and 2.5 at 2.
  for (const Case c : {Case{0.5, false, 0.5f}, Case{2.5, false, 2}, Case{-1, false, 0}, Case{2.5, true, 0.5f},
                       Case{4, true, 0}, Case{-0.5, true, 1.5f}})
    EXPECT_FLOAT_EQ(clip.LocalTime(c.time, c.loop), c.expected) << c.time << (c.loop ? " looping" : "");
  // A clip of length zero has no range to wrap in, so looping must still give 0.
  clip.length = 0;
  EXPECT_EQ(clip.LocalTime(3, true), 0);
}

}  // namespace
}  // namespace pc
