/*
 * Turns a fill direction and an amount into fractions of a rect, and a point back into an amount.
 * Vertical picks the axis and Reversed the end to start from, so both spans and FractionAlong
 * treat the four directions alike.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>

namespace pc {

namespace {
bool Vertical(UiDirection d) { return d == UiDirection::TopToBottom || d == UiDirection::BottomToTop; }
bool Reversed(UiDirection d) { return d == UiDirection::RightToLeft || d == UiDirection::BottomToTop; }

// A span from `from` to `to` along the direction's axis, across the whole other axis.
UnitSpan AlongAxis(UiDirection d, float from, float to) {
  UnitSpan s;
  const int axis = Vertical(d) ? 1 : 0;
  // A reversed direction mirrors the span: a RightToLeft fill of 0.25 comes in as 0 to 0.25 and
  // leaves as x from 0.75 to 1.
  s.min[axis] = Reversed(d) ? 1.0f - to : from;
  s.max[axis] = Reversed(d) ? 1.0f - from : to;
  return s;
}
}  // namespace

const std::vector<std::string>& UiDirectionNames() {
  static const std::vector<std::string> names = {"leftToRight", "rightToLeft", "topToBottom", "bottomToTop"};
  return names;
}

UnitSpan FillSpan(UiDirection direction, float amount) {
  return AlongAxis(direction, 0.0f, std::clamp(amount, 0.0f, 1.0f));
}

UnitSpan EdgeSpan(UiDirection direction, float amount) {
  const float at = std::clamp(amount, 0.0f, 1.0f);
  return AlongAxis(direction, at, at);
}

float FractionAlong(const PixelRect& rect, glm::vec2 p, UiDirection direction) {
  const int axis = Vertical(direction) ? 1 : 0;
  const float length = rect.Size()[axis];
  // A rect without length would divide by zero, so it answers 0.
  if (length <= 0.0f) return 0.0f;
  const float t = (p[axis] - rect.min[axis]) / length;
  return std::clamp(Reversed(direction) ? 1.0f - t : t, 0.0f, 1.0f);
}

}  // namespace pc
