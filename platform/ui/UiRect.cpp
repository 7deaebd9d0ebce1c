/*
 * Computes a UI element's rect from its anchors, pivot and size, and checks that the authored
 * values fit together. Place only calculates; the layout stores its result through SetScreenRect,
 * and ScreenRect reads that back after letting UiSystem catch up on a layout that is due.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace pc {

void UiRect::Describe(TypeBuilder<UiRect>& t) {
  t.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta)
      .Private("screenPosition", &UiRect::screenMin_)
      .Private("screenSize", &UiRect::screenSize_)
      .Validate(&UiRect::Check);  // anchors and size depend on each other
}

PixelRect UiRect::Place(const PixelRect& parent, glm::vec2 scale) const {
  const PixelRect area = parent.Part(anchorMin, anchorMax);
  const glm::vec2 size = area.Size() + sizeDelta * scale;
  // Example on one axis: parent 0 to 200, anchors 0 and 1, scale 2, sizeDelta -20, pivot 0.5,
  // anchoredPosition 5. The size is 200 - 40 = 160 and the pivot lands at 100 + 10 = 110, so the
  // rect runs from 30 to 190.
  const glm::vec2 at = area.min + area.Size() * pivot + anchoredPosition * scale;
  const glm::vec2 own(GetTransform().LocalScale());
  const glm::vec2 a = at - size * pivot * own;
  const glm::vec2 b = at + size * (1.0f - pivot) * own;
  return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors, it does not invert
}

PixelRect UiRect::ScreenRect() const {
  // Without a UI system the last stored rect is returned.
  if (const UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->LayOutIfStale();
  return {screenMin_, screenMin_ + screenSize_};
}

void UiRect::SetScreenRect(const PixelRect& rect) {
  screenMin_ = rect.min;
  screenSize_ = rect.Size();
}

std::string UiRect::Check(const UiRect& r) {
  auto unit = [](glm::vec2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; };
  if (!unit(r.anchorMin) || !unit(r.anchorMax)) return "anchors must lie in 0..1";
  if (r.anchorMin.x > r.anchorMax.x || r.anchorMin.y > r.anchorMax.y) return "anchorMin must not exceed anchorMax";
  if (!unit(r.pivot)) return "pivot must lie in 0..1";
  // Where the anchors span, a negative sizeDelta is a valid inset, and whether it exceeds the area
  // depends on the parent's size, which is not known here.
  for (int axis = 0; axis < 2; ++axis)
    if (r.anchorMin[axis] == r.anchorMax[axis] && r.sizeDelta[axis] < 0)
      return "negative size: sizeDelta is below 0 on an axis where the anchors meet";
  return "";
}

}  // namespace pc
