// Textures made by code: the soft puff of mist particles and pictures drawn in characters (the
// tool icons).
#include <gtest/gtest.h>

#include "platform/render/Texture.h"

namespace pc {
namespace {

// RGBA of the pixel at column x, row y (row 0 at the top).
std::array<int, 4> PixelAt(const Texture& t, int x, int y) {
  const auto& px = t.Pixels();
  const size_t i = (static_cast<size_t>(y) * t.size + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

TEST(RenderTexture, APuffIsOpaqueInTheMiddleAndFadesToNothingAtTheRim) {
  Texture puff;
  puff.pattern = "puff";
  puff.color1 = {1, 1, 1, 1};
  puff.color2 = {1, 1, 1, 0};
  puff.size = 32;
  EXPECT_GT(PixelAt(puff, 16, 16)[3], 250);
  const int half = PixelAt(puff, 24, 16)[3];
  EXPECT_GT(half, 20);
  EXPECT_LT(half, 250) << "soft, not a hard disc";
  EXPECT_LE(PixelAt(puff, 0, 16)[3], 2);
  EXPECT_EQ(PixelAt(puff, 0, 0)[3], 0);
}

TEST(RenderTexture, APictureMapsItsCharactersToColoursScaledUp) {
  Texture icon;
  icon.pattern = "picture";
  icon.size = 8;
  icon.palette = "rg";
  icon.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  icon.rows = {"r.", "gx"};  // '.' and 'x' are not in the palette: transparent
  struct Case {
    int x, y;
    std::array<int, 4> rgba;
  } cases[] = {
      {0, 0, {255, 0, 0, 255}}, {3, 3, {255, 0, 0, 255}},  // the top-left character fills a 4 x 4 block
      {4, 0, {0, 0, 0, 0}},     {1, 5, {0, 255, 0, 255}},
      {7, 7, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelAt(icon, c.x, c.y), c.rgba) << c.x << "," << c.y;

  Texture ragged;  // short rows and a palette longer than its colours stay transparent
  ragged.pattern = "picture";
  ragged.colors = icon.colors;
  ragged.rows = {"rgz", "r"};
  ragged.palette = "rgz";
  ragged.size = 3;
  EXPECT_EQ(PixelAt(ragged, 2, 0)[3], 0);
  EXPECT_EQ(PixelAt(ragged, 2, 2)[3], 0);
  EXPECT_EQ(PixelAt(ragged, 0, 2), (std::array<int, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace pc
