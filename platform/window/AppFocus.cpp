/*
 * Folds SDL's window events into two flags, focus and minimised, and reports only when their
 * combined answer flips.
 */
#include "platform/window/AppFocus.h"

namespace pc {

std::optional<bool> AppFocus::OnWindowEvent(Uint8 windowEvent) {
  const bool before = Paused();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
    default: break;
  }
  // Losing focus and then being minimised reports true once; the second event changes nothing.
  if (Paused() == before) return std::nullopt;
  return Paused();
}

}  // namespace pc
