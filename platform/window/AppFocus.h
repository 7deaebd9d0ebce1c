#pragma once
// Whether the game should be paused for the window's sake: it is while the window is minimised
// or has lost the keyboard focus. Answers only the changes, so each one is sent to the world once.
#include <optional>

#include <SDL2/SDL.h>

namespace pc {

class AppFocus {
 public:
  // The new paused state when `windowEvent` (an SDL_WINDOWEVENT_* code) changes it.
  std::optional<bool> OnWindowEvent(Uint8 windowEvent);
  bool Paused() const { return minimized_ || !focused_; }
  bool Minimized() const { return minimized_; }

 private:
  bool focused_ = true;  // a window opens focused, or gets no notice of it at all
  bool minimized_ = false;
};

}  // namespace pc
