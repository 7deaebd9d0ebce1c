#pragma once
// The ads service's ads in the window: banners at their corners, and a full-screen ad over
// everything with its countdown and, once it may be closed, its close button. While a full-screen
// ad shows it takes every pointer (a tap on the close button closes it, anywhere else is a click
// on the ad); a tap on a banner is a click on it.
#include <imgui.h>

#include <glm/vec2.hpp>

namespace pc {

class World;

class AdsOverlay {
 public:
  // Between ImGui's NewFrame and Render; `screen` in pixels.
  void Draw(World& world, ImDrawList& out, glm::vec2 screen, float pixelsPerPoint) const;
  // A pointer press at `px`: true when the ads took it.
  bool PointerDown(World& world, glm::vec2 px, glm::vec2 screen) const;
  // Whether a full-screen ad covers the game (then it takes every pointer and key).
  static bool Covering(const World& world);
};

}  // namespace pc
