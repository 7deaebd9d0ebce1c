/*
 * Turns a small recipe into RGBA8 pixels and registers the recipe's fields, with their checks, for
 * reflection. Pixels does the work: for each pixel it derives a blend factor between the two
 * colours from the pattern, or asks PictureColor for the "picture" pattern, and writes four bytes.
 * The result stays in pixels_ and nothing here clears it, so a recipe must be complete before the
 * first call.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderChecks.h"

namespace pc {

void Texture::Describe(TypeBuilder<Texture>& t) {
  t.Field("pattern", &Texture::pattern, checks::OneOf(PatternNames(), "pattern"))
      .Field("color1", &Texture::color1)
      .Field("color2", &Texture::color2)
      .Field("size", &Texture::size, checks::InRange(1, 1024))
      .Field("cells", &Texture::cells, checks::InRange(1, 1024))
      .Field("seed", &Texture::seed)
      .Field("rows", &Texture::rows)
      .Field("palette", &Texture::palette)
      .Field("colors", &Texture::colors);
}

const std::vector<std::string>& Texture::PatternNames() {
  static const std::vector<std::string> names{"solid", "checker", "stripes", "noise", "gradient", "circle", "grid", "puff", "picture"};
  return names;
}

void Sprite::Describe(TypeBuilder<Sprite>& t) { t.Field("texture", &Sprite::texture).Field("color", &Sprite::color); }

namespace {
// A repeatable value in 0..1 for a pixel and seed. The casts to unsigned make the multiplications
// wrap; in signed arithmetic the overflow would be undefined.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
}  // namespace

Color Texture::PictureColor(float u, float v) const {
  const size_t height = rows.size();
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  if (height == 0 || width == 0) return {0, 0, 0, 0};
  // With 5 rows, v = 0.5 gives 2.5 and so row 2; the min keeps v = 1 on the last row.
  const auto& row = rows[std::min(height - 1, static_cast<size_t>(v * height))];
  const size_t x = std::min(width - 1, static_cast<size_t>(u * width));
  const size_t index = x < row.size() ? palette.find(row[x]) : std::string::npos;
  // A character outside the palette gives npos, which fails this test just as a palette place
  // without a colour does.
  return index < colors.size() ? colors[index] : Color{0, 0, 0, 0};
}

const std::vector<uint8_t>& Texture::Pixels() const {
  if (!pixels_.empty()) return pixels_;
  // The fields are public, so code can set them past the checks in Describe. At least one pixel
  // also means the cache is never left empty.
  const int n = std::clamp(size, 1, 1024);
  const int c = std::max(1, cells);
  pixels_.resize(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      float t = 0;  // 0: color1, 1: color2
      if (pattern == "checker") t = ((static_cast<int>(u * c) + static_cast<int>(v * c)) % 2) ? 1.0f : 0.0f;
      else if (pattern == "stripes") t = static_cast<int>(v * c) % 2 ? 1.0f : 0.0f;
      else if (pattern == "noise") t = Hash(x, y, seed);
      else if (pattern == "gradient") t = v;
      else if (pattern == "puff") {
        const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
        // Smooth at both ends: r = 0 gives 0, r = 0.5 gives 1 - 0.75 * 0.75 = 0.4375, r = 1 gives
        // 1.
        t = 1 - (1 - r * r) * (1 - r * r);
      } else if (pattern == "circle") t = std::hypot(u - 0.5f, v - 0.5f) < 0.5f ? 0.0f : 1.0f;
      else if (pattern == "grid") {
        const float gu = u * c - std::floor(u * c), gv = v * c - std::floor(v * c);
        t = (gu < 0.06f || gv < 0.06f) ? 1.0f : 0.0f;
      }
      // "solid" has no branch above: t stays 0, which yields color1.
      const Color col = pattern == "picture" ? PictureColor(u, v) : color1 + (color2 - color1) * t;
      uint8_t* p = &pixels_[(static_cast<size_t>(y) * n + x) * 4];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(col[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return pixels_;
}

}  // namespace pc
