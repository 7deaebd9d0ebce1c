#pragma once
// Moves a focus between the widgets of a panel for players without a pointer: the gamepad's
// d-pad or left stick (and the arrow keys, which the d-pad reports as well) step to the nearest
// interactable button, slider or toggle in that direction on screen; A (or Return) presses the
// focused one as a tap would; left and right move a focused slider by `sliderStep` of its range;
// B (or Escape) fires `onCancel` (a panel binds its close there). The focused widget shows its focusedColor,
// and an optional `marker` (a frame drawn over the UI) is fitted around it, `markerPadding`
// reference pixels out, while this navigator listens.
//
// Only the navigator activated last among the running ones listens, so a panel opened over the
// menu takes the pad while it is shown and hands it back when it closes. Nothing is focused until
// the first move, so mouse and touch players never see a focus.
#include "platform/core/EventHook.h"
#include "platform/core/Reflection.h"

namespace pc {

class Selectable;

class FocusNavigator : public Component {
 public:
  static void Describe(TypeBuilder<FocusNavigator>& t);
  ~FocusNavigator() override;

  Selectable* Focused() const { return focused_.Get(); }
  void Focus(Selectable* widget);
  // While held (a widget waiting for a key to bind), the navigator ignores every input, and for
  // the rest of the frame in which it is let go.
  void Hold(bool held);
  // Whether this navigator is the one listening now.
  bool Listening() const;

  Ref<Selectable> firstSelected;  // focused by the first move; none: the panel's first widget
  float sliderStep = 0.05f;       // of a slider's range per press
  Ref<Entity> marker;             // a UiRect entity, shown only around the focus
  float markerPadding = 8.0f;
  EventHook onCancel;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  std::vector<Selectable*> Candidates() const;
  Selectable* Nearest(glm::vec2 direction) const;
  void Move(glm::vec2 direction);  // y down, as the screen
  void Submit();
  glm::vec2 StickStep(float unscaledDt);
  void PlaceMarker();

  Ref<Selectable> focused_;
  uint64_t activatedAt_ = 0;
  bool held_ = false;
  uint64_t releasedOnFrame_ = UINT64_MAX;
  glm::vec2 stickDirection_{0.0f};
  float stickRepeatIn_ = 0.0f;
};

}  // namespace pc
