// Keys, mouse and pad buttons come in under names the game knows, and sticks read as -1..1.
#include <gtest/gtest.h>

#include "platform/fpskit/KeyNames.h"
#include "platform/window/DeviceNames.h"
#include "platform/window/Gamepads.h"

namespace pc {
namespace {

TEST(DeviceNames, EveryNameADeviceReportsIsOneBindingsAccept) {
  std::vector<std::string> names;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) names.push_back(KeyName(static_cast<SDL_Scancode>(s)));
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    names.push_back(PadButtonName(static_cast<SDL_GameControllerButton>(b)));
  for (Uint8 b = 1; b <= SDL_BUTTON_X2; ++b) names.push_back(MouseButtonName(b));
  for (const std::string& n : names) {
    if (n.empty()) continue;  // not reported
    EXPECT_TRUE(IsKeyName(n)) << n;
  }
}

TEST(DeviceNames, KeysByScancode) {
  const std::pair<SDL_Scancode, const char*> cases[] = {
      {SDL_SCANCODE_W, "W"},          {SDL_SCANCODE_0, "0"},          {SDL_SCANCODE_9, "9"},
      {SDL_SCANCODE_F12, "F12"},      {SDL_SCANCODE_KP_ENTER, "Return"}, {SDL_SCANCODE_GRAVE, "Backquote"},
      {SDL_SCANCODE_LCTRL, "LeftCtrl"}, {SDL_SCANCODE_CAPSLOCK, ""},
  };
  for (const auto& [scancode, name] : cases) EXPECT_EQ(KeyName(scancode), name) << scancode;
}

TEST(StickValue, DeadZoneFlippedYAndFullDeflection) {
  struct Case {
    Sint16 x, y;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},
      {3000, -3000, {0, 0}},          // inside the dead zone
      {32767, 0, {1, 0}},
      {-32768, 0, {-1, 0}},           // the far end reads -1, not past it
      {0, -32768, {0, 1}},            // pushed up is +y
      {0, 16384, {0, -0.375f}},       // half way: (0.5 - 0.2) / 0.8
      {32767, 32767, {0.7071f, -0.7071f}},
  };
  for (const Case& c : cases) {
    const glm::vec2 v = StickValue(c.x, c.y);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace pc
