#pragma once
// Binds a desktop key to hooks in scene data, so no game component reads keys itself:
//   {"type": "KeyBinding", "key": "Escape", "onPress": [{"target": "/GameManager", "op": "Pause"}]}
// onPress fires on the frame the key goes down, onRelease on the frame it comes up after a press
// this binding saw. A binding does nothing while its entity is inactive or it is disabled; a key
// held across a deactivation is a new press only once it has come up. With an "action" instead of
// a "key", the key is the player's binding for that action (PlayerOptions.h), read each frame:
//   {"type": "KeyBinding", "action": "Pause", "onPress": [...]}
#include <string>

#include "platform/core/EventHook.h"

namespace pc {

struct BindableAction;

class KeyBinding : public Component {
 public:
  static void Describe(TypeBuilder<KeyBinding>& t);

  bool IsHeld() const { return held_; }
  // The key listened to now (valid until the player's bindings or `key` change).
  const std::string& Key() const;

  std::string key;     // a name from Input.h
  std::string action;  // a bindable action's name; wins over `key`
  EventHook onPress;
  EventHook onRelease;

 protected:
  void OnFrame() override;
  void OnDeactivate() override { held_ = false; }

 private:
  bool held_ = false;  // pressed while this binding was listening
  // `action` as last looked up, and what it named: bindings are asked for every frame.
  mutable std::string lookedUp_;
  mutable const BindableAction* bound_ = nullptr;
};

}  // namespace pc
