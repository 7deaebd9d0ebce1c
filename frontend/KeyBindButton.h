#pragma once
// A settings-panel button that rebinds one desktop action: its label shows the action and its
// key; a tap (or A on a gamepad) makes it wait for the next key pressed, which becomes the
// action's binding in the settings store (an action already on that key takes the old one). A
// second tap, B, or closing the panel gives up waiting. Mouse and gamepad buttons are not bound.
#include <string>

#include "platform/core/Reflection.h"

namespace pc {
class FocusNavigator;
class Text;
}  // namespace pc

class KeyBindButton : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<KeyBindButton>& t);

  bool IsWaiting() const { return waiting_; }

  std::string action;  // a bindable action's name ("MoveForward", "Crouch", ...)
  pc::Ref<pc::Text> label;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override { StopWaiting(); }

 private:
  void Tapped();
  void StartWaiting();
  void StopWaiting();
  void ShowLabel();
  pc::FocusNavigator* Navigator() const;  // the panel's, which must not move while we wait

  bool waiting_ = false;
  uint64_t waitingSince_ = 0;  // frame: the key that started the wait is not the new binding
};
