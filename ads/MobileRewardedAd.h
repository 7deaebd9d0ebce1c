#pragma once
// Rewarded ads on the player's request: on-screen buttons call ShowRewardedAd; each reward the
// service reports fires RewardAfterAd (bound in the scene data to the game's reward). When no ad
// can be shown, adsNotAvailablePanel opens instead.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"
#include "platform/core/EventHook.h"

class MobileRewardedAd : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<MobileRewardedAd>& t);

  void LoadRewardedAd();
  void ShowRewardedAd();

  pc::Ref<pc::Entity> adsNotAvailablePanel;
  pc::EventHook RewardAfterAd;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void RegisterEventHandlers(const std::shared_ptr<pc::ads::RewardedAd>& ad);
  void ShowNotAvailable();

  bool isRequest = false;
  std::optional<std::string> _adUnitIdRewarded;
  std::shared_ptr<pc::ads::RewardedAd> rewardedAd;
};

// The rewarded interstitial format: its remote id is stored, and nothing shows it.
class MobileRewardedInterstitialAd : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<MobileRewardedInterstitialAd>&) {}
};
