#include "platform/ui/Selectable.h"

#include "platform/core/Entity.h"
#include "platform/ui/Image.h"

namespace pc {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("focusedColor", &Selectable::focusedColor)
      .Private("presses", &Selectable::presses_)
      .Private("focused", &Selectable::focused_)
      .Op("SetInteractable", &Selectable::SetInteractable);
}

// ---------------------------------------------------------------- run points

void Selectable::OnActivate() { ApplyTint(); }

void Selectable::OnDeactivate() {
  // An inactive widget gets no release from the pointer: it lets go of its presses here, so a
  // hold-to-act control hidden while held does not act on for good.
  ReleaseAll();
  if (Graphic* g = Target()) g->SetStateTint(Color(1.0f));
}

void Selectable::OnLateFrame() {
  // Picks up `interactable` written directly; a widget disabled while held lets go.
  if (!IsInteractable()) ReleaseAll();
  ApplyTint();
}

void Selectable::OnPointerDown() {
  if (!IsInteractable()) return;
  ++presses_;
  ApplyTint();
  Pressed();
}

void Selectable::OnPointerUp() {
  if (presses_ == 0) return;
  --presses_;
  ApplyTint();
  Released();
}

void Selectable::OnTap() {
  if (IsInteractable()) Tapped();
}

// ---------------------------------------------------------------- operations

void Selectable::SetInteractable(bool value) {
  interactable = value;
  if (!IsInteractable()) ReleaseAll();
  ApplyTint();
}

void Selectable::SetFocused(bool focused) {
  focused_ = focused;
  ApplyTint();
}

Color Selectable::StateColor() const {
  if (!IsInteractable()) return disabledColor;
  if (IsPressed()) return pressedColor;
  return focused_ ? focusedColor : normalColor;
}

// ---------------------------------------------------------------- helpers

Graphic* Selectable::Target() const {
  if (targetGraphic.IsSet()) return targetGraphic.Get();
  if (Image* image = ownImage_.Get(); image && !image->IsDestroyed()) return image;
  Image* image = GetEntity().GetComponent<Image>();
  ownImage_ = image;
  return image;
}

void Selectable::ReleaseAll() {
  while (presses_ > 0) {
    --presses_;
    Released();
  }
}

void Selectable::ApplyTint() {
  if (Graphic* g = Target()) g->SetStateTint(StateColor());
}

}  // namespace pc
