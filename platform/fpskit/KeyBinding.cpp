#include "platform/fpskit/KeyBinding.h"

#include "platform/fpskit/KeyNames.h"
#include "platform/input/Input.h"

namespace pc {

void KeyBinding::Describe(TypeBuilder<KeyBinding>& t) {
  // Checked as a whole, so a missing key and a misspelt one each give one clear error.
  t.Field("key", &KeyBinding::key)
      .Field("onPress", &KeyBinding::onPress)
      .Field("onRelease", &KeyBinding::onRelease)
      .Private("held", &KeyBinding::held_)
      .Validate([](const KeyBinding& b) { return b.key.empty() ? "a KeyBinding needs a \"key\"" : CheckKeyName(b.key); });
}

void KeyBinding::OnFrame() {
  const Input& input = Input::Current();
  // Both can happen in one frame (a quick tap between two frames): press first.
  if (input.PressedThisFrame(key)) {
    held_ = true;
    const Ref<KeyBinding> self = this;
    onPress.Fire();
    if (!self) return;  // a hook removed this binding at once
  }
  if (input.ReleasedThisFrame(key) && held_) {
    held_ = false;
    onRelease.Fire();
  }
}

}  // namespace pc
