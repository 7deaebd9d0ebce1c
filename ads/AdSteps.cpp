/*
 * Gates the game's ad steps on connectivity and the started flag, then hands each one to the
 * matching component in the world. The interstitial step ends in ShowAd, the banner steps in
 * ShowRect and HideRect. In a world without that component the step does nothing.
 */
#include "ads/AdSteps.h"

#include "ads/Ads_SDK_Manage.h"
#include "ads/BannerAd.h"
#include "ads/MobileInterstitialAd.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"

namespace ads {

bool NetworkAccess(pc::World& world) {
  const auto* device = world.GetSystem<pc::DeviceServices>();
  return device && device->InternetReachable();
}

bool AdsCondition(pc::World& world) { return NetworkAccess(world) && Ads_SDK_Manage::isAdsInitialize; }

void InterstitialStep(pc::World& world) {
  if (!AdsCondition(world)) return;
  if (auto* interstitial = world.FindOne<MobileInterstitialAd>()) interstitial->ShowAd();
}

void BannerOnStep(pc::World& world) {
  if (!AdsCondition(world)) return;
  if (auto* banner = world.FindOne<BannerAd>()) banner->ShowRect();
}

void BannerOffStep(pc::World& world) {
  if (!AdsCondition(world)) return;
  if (auto* banner = world.FindOne<BannerAd>()) banner->HideRect();
}

}  // namespace ads
