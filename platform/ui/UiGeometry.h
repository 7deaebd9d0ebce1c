#pragma once
// Screen rectangles in pixels (origin top-left, y down) and the directions in which bars and
// sliders fill.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace pc {

struct PixelRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  // Half-open, so two rects sharing an edge never both hold a point on it.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  // The part between `from` and `to`, given in 0..1 of this rect.
  PixelRect Part(glm::vec2 from, glm::vec2 to) const { return {min + Size() * from, min + Size() * to}; }
  bool operator==(const PixelRect&) const = default;
};

enum class UiDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };
const std::vector<std::string>& UiDirectionNames();  // as authored: "leftToRight", ...

// A part of the unit square (y down), as fractions of a rect.
struct UnitSpan {
  glm::vec2 min{0.0f};
  glm::vec2 max{1.0f};
};

// The part a fill of `amount` (0..1) covers, growing from the start of `direction`.
UnitSpan FillSpan(UiDirection direction, float amount);
// The line across the square where a fill of `amount` ends (a slider's handle).
UnitSpan EdgeSpan(UiDirection direction, float amount);
// How far along `direction` the point `p` lies in `rect`, 0..1 (clamped).
float FractionAlong(const PixelRect& rect, glm::vec2 p, UiDirection direction);

}  // namespace pc
