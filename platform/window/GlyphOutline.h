#pragma once
// Outlines baked into a glyph atlas: a glyph's coverage grown outwards by a radius, so an outlined
// text is drawn twice (the grown glyphs in the outline colour, then the text) instead of once for
// every direction the outline reaches out in.
#include <cstdint>
#include <vector>

namespace pc {

// A block of 8-bit coverage, row by row.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;  // width * height
};

// `glyph` grown by `radiusX` and `radiusY` texels (not whole numbers too: the last texel is
// covered by the fraction), `ceil(radius)` wider on each side. Each texel takes the strongest
// coverage within the radius box around it, so the outline keeps square corners.
Coverage GrowCoverage(const Coverage& glyph, float radiusX, float radiusY);

}  // namespace pc
