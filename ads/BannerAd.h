#pragma once
// The one banner component of the program (survives scene loads; a later duplicate removes
// itself): two standard banners in the top corners, and a medium rectangle in the bottom-right
// corner that shows only while a scene load is being prepared.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/core/Reflection.h"

class BannerAd : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<BannerAd>& t);
  static constexpr const char* kTag = "BannerAd";

  void RequestBanner();
  void ShowBanner();
  void ShowRect();
  void HideRect();
  void HideBanner();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  std::shared_ptr<pc::ads::BannerView> bannerView;
  std::shared_ptr<pc::ads::BannerView> bannerView1;
  std::shared_ptr<pc::ads::BannerView> bannerViewRect;
  bool isRequest = false;
  std::optional<std::string> _adUnitId;
};
