#include "platform/fpskit/KeyBinding.h"

#include "platform/fpskit/KeyNames.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"

namespace pc {

void KeyBinding::Describe(TypeBuilder<KeyBinding>& t) {
  // Checked as a whole, so a missing key and a misspelt one each give one clear error.
  t.Field("key", &KeyBinding::key)
      .Field("action", &KeyBinding::action)
      .Field("onPress", &KeyBinding::onPress)
      .Field("onRelease", &KeyBinding::onRelease)
      .Private("held", &KeyBinding::held_)
      .Validate([](const KeyBinding& b) -> std::string {
        if (!b.action.empty())
          return player_options::FindAction(b.action) ? "" : "unknown action \"" + b.action + "\"";
        return b.key.empty() ? "a KeyBinding needs a \"key\" or an \"action\"" : CheckKeyName(b.key);
      });
}

const std::string& KeyBinding::Key() const {
  if (action.empty()) return key;
  if (action != lookedUp_) {
    lookedUp_ = action;
    bound_ = player_options::FindAction(action);
  }
  return bound_ ? player_options::BoundKey(bound_->action) : key;
}

void KeyBinding::OnFrame() {
  const Input& input = Input::Current();
  if (!input.AnyPressedOrReleasedThisFrame()) return;  // most frames
  const std::string* bound = &Key();
  // Both can happen in one frame (a quick tap between two frames): press first.
  std::string pressedKey;
  if (input.PressedThisFrame(*bound)) {
    pressedKey = *bound;  // a hook may rebind keys, which renews the text Key() gave
    bound = &pressedKey;
    held_ = true;
    const Ref<KeyBinding> self = this;
    onPress.Fire();
    if (!self) return;  // a hook removed this binding at once
  }
  if (input.ReleasedThisFrame(*bound) && held_) {
    held_ = false;
    onRelease.Fire();
  }
}

}  // namespace pc
