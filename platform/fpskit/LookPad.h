#pragma once
// The on-screen look area (usually the right half of the screen): a finger dragging on it turns
// the view. Delta() is the drag since the last frame in the canvas's reference pixels, x right
// and y down like a mouse, so the feel does not change with the screen's resolution. One finger
// holds it at a time; deactivating it lets go.
//   {"type": "LookPad"}
#include <optional>

#include "platform/core/Reflection.h"
#include "platform/ui/PointerHandler.h"

namespace pc {

class LookPad : public PointerHandler {
 public:
  static void Describe(TypeBuilder<LookPad>& t);

  // Zero unless it is running.
  glm::vec2 Delta() const { return IsActiveAndEnabled() ? delta_ : glm::vec2(0.0f); }
  bool IsHeld() const { return finger_.has_value(); }

  void PointerPressed(int pointer, glm::vec2 px) override;
  void PointerMoved(int pointer, glm::vec2 px) override;
  void PointerReleased(int pointer, glm::vec2 px) override;
  bool PassesTapsToWorld() const override { return true; }

 protected:
  // The frame's readers (the controller's OnFrame) are done by now.
  void OnLateFrame() override { delta_ = glm::vec2(0.0f); }
  void OnDeactivate() override;

 private:
  std::optional<int> finger_;
  glm::vec2 last_{0.0f};
  glm::vec2 delta_{0.0f};
};

}  // namespace pc
