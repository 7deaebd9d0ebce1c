/*
 * Turns the ads currently on screen into pixel rectangles for one screen size, worked out afresh
 * on each call.
 */
#include "platform/ads/AdsScreenLayout.h"

namespace pc::ads {

namespace {
ScreenRect Place(AdPosition position, glm::vec2 size, glm::vec2 screen) {
  // Starts centred on both axes, so Top and Bottom change only y and Center changes nothing.
  glm::vec2 at{(screen.x - size.x) / 2, (screen.y - size.y) / 2};
  switch (position) {
    case AdPosition::Top: at.y = 0; break;
    case AdPosition::Bottom: at.y = screen.y - size.y; break;
    case AdPosition::TopLeft: at = {0, 0}; break;
    case AdPosition::TopRight: at = {screen.x - size.x, 0}; break;
    case AdPosition::BottomLeft: at = {0, screen.y - size.y}; break;
    case AdPosition::BottomRight: at = screen - size; break;
    case AdPosition::Center: break;
  }
  return {at, at + size};
}
}  // namespace

AdsScreenLayout AdsScreenLayout::Of(const AdsService& service, glm::vec2 screen) {
  AdsScreenLayout layout;
  // On a screen 1080 pixels high a unit is 2.7 pixels, so a 320 by 50 banner covers 864 by 135.
  const float unit = screen.y / kScreenUnits;
  for (const auto& view : service.BannersOnScreen())
    layout.banners.push_back({view, Place(view->Position(), glm::vec2(view->Size().width, view->Size().height) * unit, screen)});
  if (const auto* shown = service.FullScreen()) {
    layout.fullScreen = ScreenRect{{0, 0}, screen};
    if (shown->Closable()) {
      // At that height the button is 108 pixels wide and sits 32.4 from the top and right edges.
      const float side = 40 * unit, margin = 12 * unit;
      layout.closeButton = ScreenRect{{screen.x - margin - side, margin}, {screen.x - margin, margin + side}};
    }
  }
  return layout;
}

}  // namespace pc::ads
