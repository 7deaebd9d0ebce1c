// Growing a glyph's coverage into its outline: whole texels within the radius, the fraction of
// the last one beyond it, and the strongest coverage nearby wins.
#include <gtest/gtest.h>

#include "platform/window/GlyphOutline.h"

namespace pc {
namespace {

TEST(GrowCoverage, GrowsByTheRadiusWithAFractionalRim) {
  struct Case {
    const char* name;
    Coverage glyph;
    float rx, ry;
    Coverage grown;
  };
  const Case cases[] = {
      {"one texel by one", {1, 1, {255}}, 1.0f, 1.0f, {3, 3, std::vector<uint8_t>(9, 255)}},
      {"half a texel more across", {1, 1, {255}}, 1.5f, 0.0f, {5, 1, {128, 255, 255, 255, 128}}},
      {"no radius", {2, 1, {10, 200}}, 0.0f, 0.0f, {2, 1, {10, 200}}},
      {"the strongest neighbour", {3, 1, {100, 0, 200}}, 1.0f, 0.0f, {5, 1, {100, 100, 200, 200, 200}}},
      {"a fraction of faint coverage", {1, 1, {100}}, 0.5f, 0.0f, {3, 1, {50, 100, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Coverage grown = GrowCoverage(c.glyph, c.rx, c.ry);
    EXPECT_EQ(grown.width, c.grown.width);
    EXPECT_EQ(grown.height, c.grown.height);
    EXPECT_EQ(grown.values, c.grown.values);
  }
}

}  // namespace
}  // namespace pc
