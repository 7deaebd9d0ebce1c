#pragma once
// A button: onClick on a tap (press and release on it), onPointerDown and onPointerUp on press
// and release (hold-to-act controls). Code adds and removes its own listeners on each hook;
// the entries bound in scene data stay.
#include "platform/core/EventHook.h"
#include "platform/ui/Selectable.h"

namespace pc {

class Button : public Selectable {
 public:
  static void Describe(TypeBuilder<Button>& t);

  // Fires onClick as a tap would (nothing when not interactable).
  void Click();

  EventHook onClick;
  EventHook onPointerDown;
  EventHook onPointerUp;

 protected:
  void Pressed() override { onPointerDown.Fire(); }
  void Released() override { onPointerUp.Fire(); }
  void Tapped() override { onClick.Fire(); }
};

}  // namespace pc
