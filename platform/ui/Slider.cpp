/*
 * Keeps a number within its bounds and shows it through the anchors of the fill and handle rects.
 * Setters, drags and bound changes all end in Set, which clamps, updates the rects and then fires
 * the hook if the value changed. Values loaded from a scene bypass Set, so OnCreate clamps them
 * and OnActivate brings the rects up to date.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"

namespace pc {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Inherit<Selectable>()
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Enum("direction", &Slider::direction, UiDirectionNames())
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue)
      .Op("SetMinValue", &Slider::SetMinValue)
      .Op("SetMaxValue", &Slider::SetMaxValue);
}

// ---------------------------------------------------------------- run points

void Slider::OnCreate() {
  // Fields arrive in any order from scene data; the bounds hold from here on.
  value_ = Clamped(value_);
}

void Slider::OnActivate() {
  Selectable::OnActivate();
  UpdateVisuals();
}

// ---------------------------------------------------------------- operations

void Slider::SetMinValue(float value) {
  minValue_ = value;
  // Setting the value to itself clamps it again: in 0..1, a value of 0.2 moves to 0.5 when the
  // minimum becomes 0.5, and the hook fires.
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  const float range = maxValue_ - minValue_;
  // Equal bounds would divide by zero, so they count as the start.
  return range == 0.0f ? 0.0f : std::clamp((value_ - minValue_) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::DragTo(glm::vec2 px) {
  if (!IsInteractable()) return;
  const UiRect* rect = GetEntity().GetComponent<UiRect>();
  if (!rect) return;
  SetNormalizedValue(FractionAlong(rect->ScreenRect(), px, direction));
}

// ---------------------------------------------------------------- helpers

float Slider::Clamped(float value) const {
  // The bounds may be crossed, for instance between setting one and the other, and std::clamp
  // requires the lower one first.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  value = std::clamp(value, lo, hi);
  // Rounding can step over a fractional bound: in 0..2.5, the value 2.5 rounds to 3 and is brought
  // back to 2.5.
  return wholeNumbers_ ? std::clamp(std::round(value), lo, hi) : value;
}

void Slider::Set(float value, bool notify) {
  const float next = Clamped(value);
  const bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  // Fired last, so a handler finds the new value stored and the rects updated.
  if (changed && notify) onValueChanged.Fire(value_);
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (UiRect* fill = fillRect.Get()) {
    const UnitSpan s = FillSpan(direction, t);
    fill->anchorMin = s.min;
    fill->anchorMax = s.max;
  }
  if (UiRect* handle = handleRect.Get()) {
    const UnitSpan s = EdgeSpan(direction, t);
    handle->anchorMin = s.min;
    handle->anchorMax = s.max;
  }
}

}  // namespace pc
