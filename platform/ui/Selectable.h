#pragma once
// What buttons, sliders and toggles share: the interactable switch, the pressed state (one press
// per finger holding it) and the tint those states give their target graphic. A selectable
// takes the pointer on its rect even without a graphic; when it is not interactable it ignores
// presses and taps but still covers what lies under it. A focus navigator (FocusNavigator.h) marks
// the widget a gamepad or the arrow keys have reached as focused, shown by `focusedColor`.
#include "platform/core/Reflection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace pc {

class Selectable : public Component {
 public:
  static void Describe(TypeBuilder<Selectable>& t);

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  void SetInteractable(bool value);
  bool IsPressed() const { return presses_ > 0; }
  bool IsFocused() const { return focused_; }
  void SetFocused(bool focused);
  // The tint for the current state: disabled, pressed, focused or normal.
  Color StateColor() const;

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the state; none: the Image on this entity
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color focusedColor{1.0f, 0.85f, 0.3f, 1.0f};

 protected:
  Selectable() = default;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnLateFrame() override;
  void OnPointerDown() final;
  void OnPointerUp() final;
  void OnTap() final;

  // For the widgets: an accepted press, the release of an accepted press, a tap. Presses and
  // releases pair up: a widget that is hidden or disabled while held gets its releases then,
  // and the pointer's later release finds nothing to let go.
  virtual void Pressed() {}
  virtual void Released() {}
  virtual void Tapped() {}

 private:
  Graphic* Target() const;
  void ApplyTint();
  void ReleaseAll();  // ends every press now, each with its release
  int presses_ = 0;
  bool focused_ = false;
  // The entity's first Image as last found: it stays the first while it lives, since components
  // are only ever added after it.
  mutable Ref<Image> ownImage_;
};

}  // namespace pc
