#pragma once
// Keyboard, mouse and touch events into the game: keys into Input by name, pointers to the UI
// first (UiSystem answers whether it took them), everything else into look movement.
//
// Mouse look: while the right button is held the cursor hides and the mouse looks around; Tab
// toggles the same without holding (a pointer lock; Escape or losing focus ends it). A left
// press goes to the UI as pointer 0 and is also the "MouseLeft" key; dragging it off any widget
// looks around as a finger on a phone would. Each finger is a UI pointer of its own (1, 2, ...),
// and a finger the UI did not take looks around too.
#include <functional>
#include <map>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace pc {

class Input;
class UiSystem;

class InputRouter {
 public:
  static constexpr int kMousePointer = 0;
  using RelativeMouse = std::function<void(bool on)>;  // hides and locks the cursor, or frees it

  InputRouter(Input& input, RelativeMouse relativeMouse);

  void SetUi(UiSystem* ui) { ui_ = ui; }
  // Window points to screen pixels, and the drawable size touch positions are fractions of.
  void SetSpace(float pixelsPerPoint, glm::vec2 drawableSize);

  // Keyboard, mouse and touch events; false for any other event.
  bool Handle(const SDL_Event& event);
  // Lets go of everything: keys, buttons, fingers (a pressed widget gets its release but no
  // tap), the look lock. For focus loss and the console opening.
  void ReleaseAll();

  bool PointerLocked() const { return locked_; }
  void SetPointerLock(bool locked);
  bool Looking() const { return locked_ || rightHeld_; }

 private:
  void Key(const SDL_KeyboardEvent& e);
  void MouseButton(const SDL_MouseButtonEvent& e);
  void MouseMotion(const SDL_MouseMotionEvent& e);
  void Finger(const SDL_TouchFingerEvent& e, Uint32 type);
  int FreeFingerPointer() const;
  void UpdateRelative();
  glm::vec2 Pixels(int x, int y) const { return glm::vec2(x, y) * pixelsPerPoint_; }
  bool UiMove(glm::vec2 px, int pointer);

  Input& input_;
  RelativeMouse relativeMouse_;
  UiSystem* ui_ = nullptr;
  float pixelsPerPoint_ = 1.0f;
  glm::vec2 drawable_{1.0f};
  bool leftDown_ = false;
  bool rightHeld_ = false;
  bool locked_ = false;
  bool relativeOn_ = false;
  std::map<SDL_FingerID, int> fingers_;  // SDL's finger → UI pointer number
};

}  // namespace pc
