/*
 * Paints the ads with ImGui's draw list and routes presses to the ads service. Drawing and
 * pressing each work out the layout afresh from the service and the screen size, and no rectangle
 * is kept between them, so both must be given the same `screen` for a press to land on what was
 * drawn. The layout is in pixels, and coordinates become ImGui points only as they are handed to
 * the draw list.
 */
#include "platform/window/AdsOverlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/ads/AdsScreenLayout.h"
#include "platform/core/World.h"

namespace pc {

namespace {

// Pixels to ImGui points: at 2 pixels per point `toPoints` is 0.5, so (200, 80) becomes (100, 40).
ImVec2 P(glm::vec2 px, float toPoints) { return ImVec2(px.x * toPoints, px.y * toPoints); }

// Centred at `centre`, shrunk to fit `maxWidthPx` when given.
void Label(ImDrawList& out, glm::vec2 centre, float sizePx, ImU32 colour, const std::string& text, float toPoints,
           float maxWidthPx = 0) {
  ImFont* font = ImGui::GetFont();
  float size = sizePx * toPoints;
  ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, text.c_str());
  if (maxWidthPx > 0 && extent.x > maxWidthPx * toPoints) {
    // Text width grows about in step with font size, so one scaling is enough: 125 points wide at
    // size 20 with room for 100 gives size 16. The text is measured again because the centring
    // below needs the shrunken extent.
    size *= maxWidthPx * toPoints / extent.x;
    extent = font->CalcTextSizeA(size, 1e6f, 0.0f, text.c_str());
  }
  const ImVec2 at(centre.x * toPoints - extent.x / 2, centre.y * toPoints - extent.y / 2);
  out.AddText(font, size, at, colour, text.c_str());
}

const char* Title(ads::AdFormat format) {
  switch (format) {
    case ads::AdFormat::Interstitial: return "A word from our sponsor";
    case ads::AdFormat::Rewarded: return "Watch to the end for your reward";
    case ads::AdFormat::AppOpen: return "Welcome back";
  }
  // Reached only by a value outside the cases above.
  return "";
}

}  // namespace

bool AdsOverlay::Covering(const World& world) {
  const auto* service = world.GetSystem<ads::AdsService>();
  return service && service->FullScreen();
}

void AdsOverlay::Draw(World& world, ImDrawList& out, glm::vec2 screen, float pixelsPerPoint) const {
  const auto* service = world.GetSystem<ads::AdsService>();
  if (!service) return;
  // A ratio of zero or less counts as one pixel per point, which avoids dividing by zero.
  const float toPoints = pixelsPerPoint > 0 ? 1.0f / pixelsPerPoint : 1.0f;
  const auto layout = ads::AdsScreenLayout::Of(*service, screen);
  // Pixels per layout unit, taken from the height alone: a screen twice as high doubles these
  // sizes, while a wider one leaves them alone.
  const float unit = screen.y / ads::AdsScreenLayout::kScreenUnits;

  // The draw list paints in call order, so banners come first and a full-screen ad covers them.
  for (const auto& banner : layout.banners) {
    const auto& r = banner.rect;
    out.AddRectFilled(P(r.min, toPoints), P(r.max, toPoints), IM_COL32(250, 250, 245, 240));
    out.AddRect(P(r.min, toPoints), P(r.max, toPoints), IM_COL32(40, 90, 200, 255), 0, 0, 2);
    const glm::vec2 centre = (r.min + r.max) / 2.0f;
    const float h = r.max.y - r.min.y;
    const float w = (r.max.x - r.min.x) * 0.9f;
    // The font follows the screen but is capped by the banner's height: with `unit` 2 and a banner
    // 60 pixels high it is min(36, 24) = 24.
    Label(out, centre - glm::vec2(0, h * 0.15f), std::min(18 * unit, h * 0.4f), IM_COL32(40, 90, 200, 255),
          "Pest-B-Gone: the bug spray that works", toPoints, w);
    Label(out, centre + glm::vec2(0, h * 0.25f), std::min(10 * unit, h * 0.25f), IM_COL32(90, 90, 90, 255),
          fmt::format("Ad  {}x{}", banner.view->Size().width, banner.view->Size().height), toPoints, w);
  }

  const auto* shown = service->FullScreen();
  if (!shown || !layout.fullScreen) return;
  const auto& r = *layout.fullScreen;
  out.AddRectFilled(P(r.min, toPoints), P(r.max, toPoints), IM_COL32(18, 24, 40, 255));
  const glm::vec2 centre = (r.min + r.max) / 2.0f;
  // A slowly turning bug-spray can: enough to see that the ad is alive.
  const float turn = static_cast<float>(shown->elapsed) * 1.5f;
  // The angle comes from the ad's own elapsed time, so no animation state is kept here; at 1.5
  // radians a second a full turn takes about 4.2 seconds.
  const glm::vec2 can = centre - glm::vec2(0, 40 * unit);
  out.AddCircleFilled(P(can, toPoints), 55 * unit * toPoints, IM_COL32(60, 170, 90, 255), 48);
  out.AddLine(P(can, toPoints), P(can + 50 * unit * glm::vec2(std::cos(turn), std::sin(turn)), toPoints),
              IM_COL32(250, 250, 245, 255), 6 * unit * toPoints);
  Label(out, centre + glm::vec2(0, 45 * unit), 26 * unit, IM_COL32(250, 250, 245, 255), Title(shown->ad->Format()), toPoints);
  Label(out, centre + glm::vec2(0, 75 * unit), 14 * unit, IM_COL32(170, 180, 200, 255),
        "Pest-B-Gone: the spray that works (stand-in ad)", toPoints);

  // Progress along the bottom and the countdown to the close button (or the reward).
  const double left = std::max(0.0, shown->timing.length - shown->elapsed);
  // Capped at 1 so the bar never runs past the right edge: 12 seconds into a 30 second ad it
  // covers 0.4 of the width.
  const float progress = static_cast<float>(std::min(1.0, shown->elapsed / shown->timing.length));
  const glm::vec2 barMin{r.min.x, r.max.y - 6 * unit};
  out.AddRectFilled(P(barMin, toPoints), P({r.min.x + (r.max.x - r.min.x) * progress, r.max.y}, toPoints),
                    IM_COL32(250, 200, 60, 255));
  const bool rewarded = shown->ad->Format() == ads::AdFormat::Rewarded;
  std::string note;
  // A rewarded ad keeps its note after finishing, while the others lose theirs once closable.
  // Rounding up makes 0.2 seconds left read as 1 rather than 0.
  if (rewarded) note = shown->Finished() ? "Reward earned" : fmt::format("Reward in {:.0f} s", std::ceil(left));
  else if (!shown->Closable()) note = fmt::format("Close in {:.0f} s", std::ceil(shown->timing.closeAfter - shown->elapsed));
  if (!note.empty()) Label(out, {r.max.x - 90 * unit, 28 * unit}, 14 * unit, IM_COL32(250, 250, 245, 255), note, toPoints);
  if (layout.closeButton) {
    const auto& b = *layout.closeButton;
    out.AddRectFilled(P(b.min, toPoints), P(b.max, toPoints), IM_COL32(250, 250, 245, 230), 6 * unit * toPoints);
    const glm::vec2 m = (b.min + b.max) / 2.0f, d{10 * unit, 10 * unit};
    out.AddLine(P(m - d, toPoints), P(m + d, toPoints), IM_COL32(18, 24, 40, 255), 4 * unit * toPoints);
    out.AddLine(P({m.x - d.x, m.y + d.y}, toPoints), P({m.x + d.x, m.y - d.y}, toPoints), IM_COL32(18, 24, 40, 255),
                4 * unit * toPoints);
  }
}

bool AdsOverlay::PointerDown(World& world, glm::vec2 px, glm::vec2 screen) const {
  auto* service = world.GetSystem<ads::AdsService>();
  if (!service) return false;
  const auto layout = ads::AdsScreenLayout::Of(*service, screen);
  // A full-screen ad takes the press wherever it lands, so banners beneath never see it. Until the
  // layout has a close button, a press at its future place counts as a click on the ad.
  if (layout.fullScreen) {
    if (layout.closeButton && layout.closeButton->Contains(px)) service->CloseFullScreen();
    else service->ClickFullScreen();
    return true;
  }
  for (const auto& banner : layout.banners)
    if (banner.rect.Contains(px)) {
      service->ClickBanner(banner.view);
      return true;
    }
  // No ad was hit, so the press is left to the caller.
  return false;
}

}  // namespace pc
