#pragma once
// The full-screen ads of the service: interstitial, rewarded and app-open. A loaded ad can be
// shown once; its events are raised on the game thread. Loads go through AdsService.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsTypes.h"
#include "platform/ads/SdkEvent.h"

namespace pc::ads {

class AdsService;

enum class AdFormat { Interstitial, Rewarded, AppOpen };
const char* AdFormatName(AdFormat format);

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(AdsService& service, AdFormat format, std::string adUnitId);
  virtual ~FullScreenAd() = default;

  AdFormat Format() const { return format_; }
  const std::string& AdUnitId() const { return adUnitId_; }
  // Loaded, not shown yet and not destroyed.
  bool CanShowAd() const { return loaded_ && !shown_ && !destroyed_; }
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;

  // The service's side (game thread).
  void MarkLoaded(ResponseInfo response) {
    loaded_ = true;
    response_ = std::move(response);
  }
  void MarkShown() { shown_ = true; }

 protected:
  void ShowFullScreen();
  AdsService& service_;

 private:
  AdFormat format_;
  std::string adUnitId_;
  std::optional<ResponseInfo> response_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  InterstitialAd(AdsService& service, std::string adUnitId)
      : FullScreenAd(service, AdFormat::Interstitial, std::move(adUnitId)) {}
  void Show() { ShowFullScreen(); }
};

class AppOpenAd final : public FullScreenAd {
 public:
  AppOpenAd(AdsService& service, std::string adUnitId) : FullScreenAd(service, AdFormat::AppOpen, std::move(adUnitId)) {}
  void Show() { ShowFullScreen(); }
};

class RewardedAd final : public FullScreenAd {
 public:
  using RewardHandler = std::function<void(const Reward&)>;
  RewardedAd(AdsService& service, std::string adUnitId) : FullScreenAd(service, AdFormat::Rewarded, std::move(adUnitId)) {}
  // The handler hears each reward the service reports for this showing.
  void Show(RewardHandler onReward) {
    onReward_ = std::move(onReward);
    ShowFullScreen();
  }
  // Game thread: a reported reward reaches the handler given to Show.
  void GrantReward(const Reward& reward) const {
    if (onReward_) onReward_(reward);
  }

 private:
  RewardHandler onReward_;
};

}  // namespace pc::ads
