#pragma once
// What the player's devices say this frame, in one place: the window fills it from SDL events,
// the console from `key` commands, and the game reads it (the first-person controller, key
// bindings). Game thread only.
#include <set>
#include <string>

#include <glm/glm.hpp>

namespace pc {

class Input {
 public:
  static Input& Current();

  // Keys by name: "W", "A", "S", "D", "C", "E", "Up", "Down", "Left", "Right", "Space", "Escape",
  // "Return", "F12", "Backquote", mouse buttons "MouseLeft", "MouseRight", gamepad buttons
  // "PadA", "PadB", "PadX", "PadY", "PadStart", "PadLeftShoulder", "PadRightShoulder".
  bool Held(const std::string& key) const { return held_.count(key) > 0; }
  bool AnyHeld() const { return !held_.empty(); }
  bool AnyPressedOrReleasedThisFrame() const { return !pressed_.empty() || !released_.empty(); }
  bool PressedThisFrame(const std::string& key) const { return pressed_.count(key) > 0; }
  bool ReleasedThisFrame(const std::string& key) const { return released_.count(key) > 0; }
  const std::set<std::string>& PressedKeysThisFrame() const { return pressed_; }
  void Press(const std::string& key);
  void Release(const std::string& key);
  void ReleaseAll();

  // Look movement this frame in pixels (mouse, or a touch look pad), and the gamepad sticks in -1..1.
  glm::vec2 LookDelta() const { return lookDelta_; }
  void AddLookDelta(glm::vec2 d) { lookDelta_ += d; }
  glm::vec2 MoveStick() const { return moveStick_; }
  glm::vec2 LookStick() const { return lookStick_; }
  void SetMoveStick(glm::vec2 v) { moveStick_ = v; }
  void SetLookStick(glm::vec2 v) { lookStick_ = v; }

  // Starts a new frame: what was pressed or released, and the look movement, were last frame's.
  void BeginFrame();

  // Everything it holds, so a journal can write it down and play it back exactly.
  struct State {
    std::set<std::string> held, pressed, released;
    glm::vec2 lookDelta{0.0f}, moveStick{0.0f}, lookStick{0.0f};
    bool operator==(const State&) const = default;
  };
  State Snapshot() const { return {held_, pressed_, released_, lookDelta_, moveStick_, lookStick_}; }
  void Restore(const State& s);

 private:
  std::set<std::string> held_, pressed_, released_;
  glm::vec2 lookDelta_{0.0f};
  glm::vec2 moveStick_{0.0f};
  glm::vec2 lookStick_{0.0f};
};

}  // namespace pc
