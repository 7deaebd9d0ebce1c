#pragma once
// A banner view of the service: a size at a corner of the screen. Once its ad has loaded it is on
// screen until hidden; Show and Hide may come before the load. Game thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsTypes.h"
#include "platform/ads/SdkEvent.h"

namespace pc::ads {

class AdsService;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(AdsService& service, std::string adUnitId, AdSize size, AdPosition position)
      : service_(service), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

  void LoadAd(const AdRequest& request);
  void Show() { hidden_ = false; }
  void Hide() { hidden_ = true; }
  void Destroy();

  bool IsLoaded() const { return loaded_; }
  bool OnScreen() const { return loaded_ && !hidden_ && !destroyed_; }
  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }
  const std::string& AdUnitId() const { return adUnitId_; }
  // The extras of the request its ad was loaded with (as they were at the load call).
  const AdRequest& LoadedRequest() const { return request_; }

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
  SdkEvent<> OnAdClicked;

  // The service's side.
  void MarkLoaded() { loaded_ = true; }

 private:
  AdsService& service_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  AdRequest request_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

}  // namespace pc::ads
