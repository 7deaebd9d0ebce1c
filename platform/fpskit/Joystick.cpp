/*
 * Turns one finger's position into a stick value and moves the knob to match. The first finger to
 * press is kept in finger_, and other pointers are ignored until it lets go. Press and move both
 * end in Follow; release and deactivation end in Recentre, which clears finger, value and knob
 * together.
 */
#include "platform/fpskit/Joystick.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/fpskit/UiScale.h"

namespace pc {

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  t.Field("knob", &Joystick::knob)
      .Private("value", &Joystick::value_)
      .Validate([](const Joystick& j) {
        return j.GetEntity().GetComponent<UiRect>() ? std::string() : std::string("a Joystick needs a UiRect on its entity");
      });
}

// ---------------------------------------------------------------- run points

void Joystick::OnCreate() {
  // Read once, before any drag moves the knob. PlaceKnob adds each offset to this rest position
  // rather than to the current one, so offsets do not pile up.
  if (const UiRect* k = knob.Get()) knobRest_ = k->anchoredPosition;
}

// ---------------------------------------------------------------- public operations

glm::vec2 Joystick::Value() const { return IsHeld() && IsActiveAndEnabled() ? value_ : glm::vec2(0.0f); }

void Joystick::PointerPressed(int pointer, glm::vec2 px) {
  if (finger_) return;  // already held by another finger
  finger_ = pointer;
  Follow(px);
}

void Joystick::PointerMoved(int pointer, glm::vec2 px) {
  if (finger_ == pointer) Follow(px);
}

void Joystick::PointerReleased(int pointer, glm::vec2) {
  if (finger_ == pointer) Recentre();
}

// ---------------------------------------------------------------- helpers

void Joystick::Follow(glm::vec2 px) {
  const UiRect* area = GetEntity().GetComponent<UiRect>();
  if (!area) return;
  const PixelRect rect = area->ScreenRect();
  const float radius = 0.5f * std::min(rect.Size().x, rect.Size().y);
  if (!(radius > 0.0f)) return;  // not laid out (yet)
  glm::vec2 offset = px - rect.Center();
  // Past the circle the offset keeps its direction and is cut to the radius: with radius 100,
  // (300, 400) has length 500 and becomes (60, 80), so value_ is (0.6, -0.8).
  if (const float length = glm::length(offset); length > radius) offset *= radius / length;
  value_ = glm::vec2(offset.x, -offset.y) / radius;  // screen y grows downward
  // The knob is placed in reference pixels: at a scale of 2, an offset of 80 screen pixels moves
  // it by 40.
  PlaceKnob(offset / ScreenPixelsPerReferencePixel(GetEntity()));
}

void Joystick::Recentre() {
  finger_.reset();
  value_ = glm::vec2(0.0f);
  PlaceKnob(glm::vec2(0.0f));
}

void Joystick::PlaceKnob(glm::vec2 referenceOffset) {
  if (UiRect* k = knob.Get()) k->anchoredPosition = knobRest_ + referenceOffset;
}

}  // namespace pc
