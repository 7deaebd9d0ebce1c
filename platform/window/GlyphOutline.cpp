#include "platform/window/GlyphOutline.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

// How much of the coverage `k` texels away reaches over: whole within the radius, the fraction
// of the last texel beyond it.
std::vector<float> Reach(float radius, int extent) {
  std::vector<float> weight(static_cast<size_t>(extent) + 1);
  for (int k = 0; k <= extent; ++k)
    weight[static_cast<size_t>(k)] = std::clamp(radius + 1.0f - static_cast<float>(k), 0.0f, 1.0f);
  return weight;
}

// One direction of the growth: out(i) = max over |k| <= extent of in(i - k) * weight(|k|), with
// `count` values `stride` apart; `in` may be shorter than `out` by 2 * extent (its first value
// lands at `extent`).
void GrowLine(const float* in, int inCount, int inStride, float* out, int outCount, int outStride,
              const std::vector<float>& weight, int extent) {
  for (int i = 0; i < outCount; ++i) {
    float best = 0.0f;
    for (int k = -extent; k <= extent; ++k) {
      const int j = i - extent - k;
      if (j < 0 || j >= inCount) continue;
      best = std::max(best, in[j * inStride] * weight[static_cast<size_t>(std::abs(k))]);
    }
    out[i * outStride] = best;
  }
}

}  // namespace

Coverage GrowCoverage(const Coverage& glyph, float radiusX, float radiusY) {
  radiusX = std::max(radiusX, 0.0f);
  radiusY = std::max(radiusY, 0.0f);
  const int ex = static_cast<int>(std::ceil(radiusX)), ey = static_cast<int>(std::ceil(radiusY));
  const int w = glyph.width + 2 * ex, h = glyph.height + 2 * ey;
  std::vector<float> source(glyph.values.begin(), glyph.values.end());
  // Rows first (into the wider block), then columns (into the taller one): the box's maximum
  // splits into the two.
  std::vector<float> rows(static_cast<size_t>(w) * static_cast<size_t>(glyph.height));
  const auto wx = Reach(radiusX, ex), wy = Reach(radiusY, ey);
  for (int y = 0; y < glyph.height; ++y)
    GrowLine(&source[static_cast<size_t>(y * glyph.width)], glyph.width, 1, &rows[static_cast<size_t>(y * w)], w, 1,
             wx, ex);
  std::vector<float> grown(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int x = 0; x < w; ++x) GrowLine(&rows[static_cast<size_t>(x)], glyph.height, w, &grown[static_cast<size_t>(x)], h, w, wy, ey);
  Coverage out{w, h, std::vector<uint8_t>(grown.size())};
  std::transform(grown.begin(), grown.end(), out.values.begin(),
                 [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); });
  return out;
}

}  // namespace pc
