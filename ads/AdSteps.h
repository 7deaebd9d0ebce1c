#pragma once
// The ad steps the game's operations carry (pause, mission end, scene changes, menu panels,
// repeated tool choices). Each first tests the ads condition, returns at once and never fails.
namespace pc {
class World;
}

namespace ads {

// The device reports the internet as reachable (mobile data or local network alike).
bool NetworkAccess(pc::World& world);
// Network access and the ads service started (Ads_SDK_Manage.isAdsInitialize).
bool AdsCondition(pc::World& world);

// Shows an interstitial through the one MobileInterstitialAd, if any.
void InterstitialStep(pc::World& world);
// Shows and hides the rectangle banner of the one BannerAd, if any.
void BannerOnStep(pc::World& world);
void BannerOffStep(pc::World& world);

}  // namespace ads
