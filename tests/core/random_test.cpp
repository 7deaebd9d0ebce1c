// The shared random generator: ranges, repeatability.
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace pc {
namespace {

// Checks the shared generator's draws against their bounds over many rounds, then replays a seed;
// both tests use the one Random::Shared() object, so each seeds it first.
TEST(RandomTest, RangesKeepToTheirEnds) {
  Random& r = Random::Shared();
  r.Seed(42);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    const float f = r.Range(-0.5f, 0.5f);
    ASSERT_GE(f, -0.5f);
    ASSERT_LE(f, 0.5f);
    const int n = r.Range(0, 3);  // 3 is never drawn
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    sawLow |= n == 0;
    ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f);
    const glm::vec4 c = r.ColorHSV(0, 1, 0.5f, 1, 0.5f, 1);
    ASSERT_EQ(c.a, 1.0f);
    ASSERT_GE(std::max({c.r, c.g, c.b}), 0.5f - 1e-5f);  // value is the brightest channel
  }
  EXPECT_TRUE(sawLow);
  // Equal ends give that value back, although an int range otherwise leaves its upper end out.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
  Random& r = Random::Shared();
  r.Seed(7);
  const float a = r.Range(0.0f, 1.0f);
  const int b = r.Range(0, 100);
  // The replay must draw in the same order, float then int.
  r.Seed(7);
  EXPECT_EQ(r.Range(0.0f, 1.0f), a);
  EXPECT_EQ(r.Range(0, 100), b);
}

}  // namespace
}  // namespace pc
