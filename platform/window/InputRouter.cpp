/*
 * Routes SDL keyboard, mouse and touch events to Input and the UI. Keys and mouse buttons go to
 * Input by name; the left button and fingers also act as UI pointers, and a drag the UI does not
 * take becomes look movement. leftDown_ and fingers_ remember the open presses, so that each can
 * be ended once, by its real release or by one at kNowhere. Changes to the lock or the right
 * button end in UpdateRelative.
 */
#include "platform/window/InputRouter.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/DeviceNames.h"

namespace pc {

namespace {
// Far off any widget and any tap slop: a release here ends a press without a tap.
constexpr glm::vec2 kNowhere{-1.0e6f, -1.0e6f};
}  // namespace

InputRouter::InputRouter(Input& input, RelativeMouse relativeMouse)
    : input_(input), relativeMouse_(std::move(relativeMouse)) {}

// Finger positions are scaled by drawable_, so a new drawable size has to be passed in here. A
// zero, negative or NaN ratio becomes 1.
void InputRouter::SetSpace(float pixelsPerPoint, glm::vec2 drawableSize) {
  pixelsPerPoint_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
  drawable_ = drawableSize;
}

bool InputRouter::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(e.key); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: MouseButton(e.button); return true;
    case SDL_MOUSEMOTION: MouseMotion(e.motion); return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: Finger(e.tfinger, e.type); return true;
    default: return false;
  }
}

void InputRouter::Key(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;
  const std::string name = KeyName(e.keysym.scancode);
  if (e.type == SDL_KEYDOWN) {
    // Tab and Escape change the lock and still go on to Input below like other keys.
    if (e.keysym.scancode == SDL_SCANCODE_TAB) SetPointerLock(!locked_);
    else if (e.keysym.scancode == SDL_SCANCODE_ESCAPE) SetPointerLock(false);
  }
  if (name.empty()) return;
  if (e.type == SDL_KEYDOWN) input_.Press(name);
  else input_.Release(name);
}

void InputRouter::MouseButton(const SDL_MouseButtonEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;  // the finger events already said it
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  if (const std::string name = MouseButtonName(e.button); !name.empty()) {
    if (down) input_.Press(name);
    else input_.Release(name);
  }
  const glm::vec2 px = Pixels(e.x, e.y);
  if (e.button == SDL_BUTTON_LEFT) {
    // While locked, a left press skips the UI, and so does its release, because leftDown_ stays
    // false.
    if (down && !locked_) {
      leftDown_ = true;
      if (ui_) ui_->PointerDown(px, kMousePointer);
    } else if (!down && leftDown_) {
      leftDown_ = false;
      if (ui_) ui_->PointerUp(px, kMousePointer);
    }
  } else if (e.button == SDL_BUTTON_RIGHT) {
    rightHeld_ = down;
    UpdateRelative();
  }
}

bool InputRouter::UiMove(glm::vec2 px, int pointer) { return ui_ && ui_->PointerMove(px, pointer); }

void InputRouter::MouseMotion(const SDL_MouseMotionEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  const glm::vec2 delta = Pixels(e.xrel, e.yrel);
  // Motion turns the view while Looking() holds or during a left drag the UI declines; otherwise
  // it is dropped.
  if (Looking()) input_.AddLookDelta(delta);
  else if (leftDown_ && !UiMove(Pixels(e.x, e.y), kMousePointer)) input_.AddLookDelta(delta);
}

// Returns the lowest number above kMousePointer that no finger holds: with +1 and +3 taken, it
// gives +2.
int InputRouter::FreeFingerPointer() const {
  for (int pointer = kMousePointer + 1;; ++pointer) {
    bool used = false;
    for (const auto& [id, p] : fingers_) used = used || p == pointer;
    if (!used) return pointer;
  }
}

void InputRouter::Finger(const SDL_TouchFingerEvent& e, Uint32 type) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse events already said it
  // SDL reports touches as fractions of the window, so 0.5 across a 1920-pixel drawable is 960.
  const glm::vec2 px{e.x * drawable_.x, e.y * drawable_.y};
  if (type == SDL_FINGERDOWN) {
    const int pointer = FreeFingerPointer();
    fingers_[e.fingerId] = pointer;
    if (ui_) ui_->PointerDown(px, pointer);
    return;
  }
  const auto it = fingers_.find(e.fingerId);
  // A finger still down after ReleaseAll is no longer in the map, so its later motion and release
  // are ignored.
  if (it == fingers_.end()) return;
  const int pointer = it->second;
  if (type == SDL_FINGERMOTION) {
    if (!UiMove(px, pointer)) input_.AddLookDelta({e.dx * drawable_.x, e.dy * drawable_.y});
    return;
  }
  fingers_.erase(it);
  if (ui_) ui_->PointerUp(px, pointer);
}

void InputRouter::ReleaseAll() {
  input_.ReleaseAll();
  // The UI gets its releases before leftDown_ and fingers_ are cleared, since they tell which
  // presses are open.
  if (ui_) {
    if (leftDown_) ui_->PointerUp(kNowhere, kMousePointer);
    for (const auto& [id, pointer] : fingers_) ui_->PointerUp(kNowhere, pointer);
  }
  leftDown_ = false;
  fingers_.clear();
  rightHeld_ = false;
  locked_ = false;
  UpdateRelative();
}

void InputRouter::SetPointerLock(bool locked) {
  locked_ = locked;
  if (locked_ && leftDown_) {  // a press that was going to the UI ends here
    leftDown_ = false;
    if (ui_) ui_->PointerUp(kNowhere, kMousePointer);
  }
  UpdateRelative();
}

void InputRouter::UpdateRelative() {
  const bool on = Looking();
  // The callback runs only when the mode really changes, so callers can invoke this after any
  // state change.
  if (on == relativeOn_) return;
  relativeOn_ = on;
  if (relativeMouse_) relativeMouse_(on);
}

}  // namespace pc
