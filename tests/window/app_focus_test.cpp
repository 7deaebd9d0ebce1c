// When the window pauses the game: minimised or out of focus, told once per change.
#include <gtest/gtest.h>

#include "platform/window/AppFocus.h"

namespace pc {
namespace {

TEST(AppFocus, EachChangeIsToldOnce) {
  struct Step {
    Uint8 event;
    std::optional<bool> told;
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // already counted as focused
      {SDL_WINDOWEVENT_FOCUS_LOST, true},
      {SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt},
      {SDL_WINDOWEVENT_MINIMIZED, std::nullopt},     // paused already
      {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_MOVED, std::nullopt},
      {SDL_WINDOWEVENT_HIDDEN, true},
      {SDL_WINDOWEVENT_SHOWN, false},
  };
  AppFocus focus;
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(focus.OnWindowEvent(steps[i].event), steps[i].told) << "step " << i;
}

}  // namespace
}  // namespace pc
