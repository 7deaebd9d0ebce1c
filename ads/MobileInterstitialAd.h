#pragma once
// The one interstitial of the program: survives scene loads (a later duplicate removes itself),
// loads an ad once ads are on, shows it at the game's natural breaks and loads the next one each
// time a shown ad closes.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"
#include "platform/core/Reflection.h"

class MobileInterstitialAd : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<MobileInterstitialAd>& t);
  static constexpr const char* kTag = "MobileInterstitialAd";

  void LoadInterstitialAd();
  void ShowAd();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void RegisterReloadHandler(const std::shared_ptr<pc::ads::InterstitialAd>& ad);

  std::optional<std::string> _adUnitId;
  std::shared_ptr<pc::ads::InterstitialAd> interstitialAd;
  bool duplicate_ = false;
};
