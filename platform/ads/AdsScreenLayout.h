#pragma once
// Where the ads service's ads sit on a screen of a given size: banners at their corners in
// density-independent sizes (a phone held sideways is about 400 units high), the full-screen ad
// with its close button. Shared by the window's drawing and its pointer handling.
#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/AdsService.h"

namespace pc::ads {

struct ScreenRect {
  glm::vec2 min{0}, max{0};
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

struct AdsScreenLayout {
  static constexpr float kScreenUnits = 400.0f;  // screen height in banner units
  struct Banner {
    std::shared_ptr<BannerView> view;
    ScreenRect rect;
  };
  std::vector<Banner> banners;
  std::optional<ScreenRect> fullScreen;
  std::optional<ScreenRect> closeButton;  // only once the ad can be closed

  // `screen` in pixels, y down.
  static AdsScreenLayout Of(const AdsService& service, glm::vec2 screen);
};

}  // namespace pc::ads
