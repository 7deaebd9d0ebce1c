/*
 * Collects device state in one shared instance, keeping keys that are down apart from the presses
 * and releases of the current frame.
 */
#include "platform/input/Input.h"

namespace pc {

Input& Input::Current() {
  static Input input;
  return input;
}

void Input::Press(const std::string& key) {
  // A repeated press of a held key is ignored. A tap within one frame leaves the key in both
  // pressed_ and released_.
  if (held_.insert(key).second) pressed_.insert(key);
}

void Input::Release(const std::string& key) {
  if (held_.erase(key) > 0) released_.insert(key);
}

void Input::ReleaseAll() {
  // Must come before the clear, so that held keys still report a release this frame.
  for (const auto& k : held_) released_.insert(k);
  held_.clear();
  moveStick_ = lookStick_ = glm::vec2(0.0f);
}

void Input::Restore(const State& s) {
  held_ = s.held;
  pressed_ = s.pressed;
  released_ = s.released;
  lookDelta_ = s.lookDelta;
  moveStick_ = s.moveStick;
  lookStick_ = s.lookStick;
}

// Held keys and stick positions carry over, since they last until a device changes them.
void Input::BeginFrame() {
  pressed_.clear();
  released_.clear();
  lookDelta_ = glm::vec2(0.0f);
}

}  // namespace pc
