/*
 * Enters the advertising components in the shared type registry, each under a text name spelled
 * exactly like its class. Register is instantiated with the class itself, so a new component needs
 * both its header and its own line here.
 */
#include "ads/AdvertisingTypes.h"

#include "ads/Ads_SDK_Manage.h"
#include "ads/AppOpenAdController.h"
#include "ads/BannerAd.h"
#include "ads/MobileInterstitialAd.h"
#include "ads/MobileRewardedAd.h"
#include "ads/RemoteAdsManager.h"

void RegisterAdvertisingTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<RemoteAdsManager>("RemoteAdsManager");
  types.Register<Ads_SDK_Manage>("Ads_SDK_Manage");
  types.Register<AdsInitializer>("AdsInitializer");
  types.Register<MobileInterstitialAd>("MobileInterstitialAd");
  types.Register<MobileRewardedAd>("MobileRewardedAd");
  types.Register<MobileRewardedInterstitialAd>("MobileRewardedInterstitialAd");
  types.Register<BannerAd>("BannerAd");
  types.Register<AppOpenAdController>("AppOpenAdController");
  types.Register<AppStateHandler>("AppStateHandler");
}
