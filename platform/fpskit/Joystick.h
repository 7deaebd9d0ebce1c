#pragma once
// The on-screen joystick: a UiRect area, usually with a knob child. A finger pressing inside the
// area and dragging gives Value(), x right and y up (forward), each -1..1 and the length at most
// 1, measured from the area's centre out to half its smaller side; the knob follows the finger
// that far. Releasing, or deactivating the joystick, recentres it. One finger holds it at a time,
// so another finger is free for the look pad.
//   {"type": "Joystick", "knob": "/Controls/Joystick/Knob"}
#include <optional>

#include "platform/core/Reflection.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"

namespace pc {

class Joystick : public PointerHandler {
 public:
  static void Describe(TypeBuilder<Joystick>& t);

  // Zero unless a finger holds it and it is running.
  glm::vec2 Value() const;
  bool IsHeld() const { return finger_.has_value(); }

  void PointerPressed(int pointer, glm::vec2 px) override;
  void PointerMoved(int pointer, glm::vec2 px) override;
  void PointerReleased(int pointer, glm::vec2 px) override;

  Ref<UiRect> knob;  // optional; placed by its anchoredPosition, at rest where it was authored

 protected:
  void OnCreate() override;
  void OnDeactivate() override { Recentre(); }

 private:
  void Follow(glm::vec2 px);
  void Recentre();
  void PlaceKnob(glm::vec2 referenceOffset);

  std::optional<int> finger_;
  glm::vec2 value_{0.0f};
  glm::vec2 knobRest_{0.0f};
};

}  // namespace pc
