/*
 * Connects the ads service to a world and to the console. The world owns the service as one of its
 * systems, and the "ads" command looks it up by type on each call, so the command holds no pointer
 * to it.
 */
#include "platform/ads/AdsLayer.h"

#include <fmt/format.h>

#include "platform/PlatformTypes.h"
#include "platform/ads/AdsService.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"

namespace pc {

void RegisterAdsTypes() {}  // a service only, no components

void AddAdsSystem(World& world, const PlatformOptions& options) {
  world.AddSystem(std::make_unique<ads::AdsService>(world, options.headless));
}

void AddAdsConsoleCommands(Console& console) {
  // ads: the full-screen ad on screen ("none", or "FORMAT ELAPSED/LENGTH [closable]");
  // ads banners: each banner on screen ("WxH POSITION"), then "end";
  // ads close | click: the player's taps on the ad on screen; ads mode fill|nofill|slow|flaky.
  console.Register("ads", [](Console& c, std::string_view args, Console::Output& out) {
    auto* service = c.GetWorld().GetSystem<ads::AdsService>();
    if (!service) return Console::Fail(out, "this world has no ads service");
    std::string_view rest = args;
    const std::string_view what = Console::NextWord(rest);
    if (what.empty()) {
      const auto* shown = service->FullScreen();
      // An interstitial 2.5 seconds in prints "interstitial 2.5/5"; " closable" is added once its
      // 5 seconds are reached.
      out.push_back(!shown ? "none"
                           : fmt::format("{} {:g}/{:g}{}", ads::AdFormatName(shown->ad->Format()), shown->elapsed,
                                         shown->timing.length, shown->Closable() ? " closable" : ""));
      return true;
    }
    if (what == "banners") {
      for (const auto& b : service->BannersOnScreen())
        out.push_back(fmt::format("{}x{} {}", b->Size().width, b->Size().height, ads::AdPositionName(b->Position())));
      out.push_back("end");
      return true;
    }
    if (what == "close") {
      // False covers two cases: nothing is on screen, or the ad's close button is not due yet.
      if (!service->CloseFullScreen()) return Console::Fail(out, "no ad with a close button on screen");
      out.push_back("ok");
      return true;
    }
    if (what == "click") {
      // ClickFullScreen ignores an empty screen and returns nothing, so this check is what lets
      // the command report a failure.
      if (!service->FullScreen()) return Console::Fail(out, "no ad on screen");
      service->ClickFullScreen();
      out.push_back("ok");
      return true;
    }
    if (what == "mode") {
      ads::FillMode mode;
      // Trimmed because ParseFillMode compares the whole text. The new mode also applies to loads
      // already asked for whose first worker step has not run.
      if (!ads::ParseFillMode(std::string(Console::Trim(rest)), mode))
        return Console::Fail(out, "usage: ads mode fill|nofill|slow|flaky");
      service->SetFillMode(mode);
      out.push_back("ok");
      return true;
    }
    return Console::Fail(out, "usage: ads [banners|close|click|mode MODE]");
  });
}

}  // namespace pc
