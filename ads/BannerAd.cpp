/*
 * Creates three banner views together and then only switches their visibility. RequestBanner makes
 * them, and ShowBanner and ShowRect fall back to it when a view they need is missing. The hide
 * methods leave missing views alone and request nothing.
 */
#include "ads/BannerAd.h"

#include "ads/AdSteps.h"
#include "ads/Ads_SDK_Manage.h"
#include "ads/App_Remote_Data.h"
#include "ads/OnePerRun.h"
#include "platform/ads/AdsService.h"
#include "platform/core/World.h"

void BannerAd::Describe(pc::TypeBuilder<BannerAd>& t) {
  t.Private("isRequest", &BannerAd::isRequest)
      .Op("RequestBanner", &BannerAd::RequestBanner)
      .Op("ShowBanner", &BannerAd::ShowBanner)
      .Op("ShowRect", &BannerAd::ShowRect)
      .Op("HideRect", &BannerAd::HideRect)
      .Op("HideBanner", &BannerAd::HideBanner);
}

// ---------------------------------------------------------------- run points

void BannerAd::OnCreate() { _adUnitId = App_Remote_Data::Android_Ads_Banner_ID; }

void BannerAd::OnStart() {
  // A duplicate leaves before requesting anything, so only the surviving component creates views
  // from here.
  if (!ads::KeepOnePerRun(*this, kTag)) return;
  if (App_Remote_Data::Android_Ads_Banner_ID && Ads_SDK_Manage::isAdsInitialize &&
      App_Remote_Data::adsFunctionaltyAndroid && App_Remote_Data::AndroidBannerControl && ads::NetworkAccess(GetWorld()))
    RequestBanner();
}

// ---------------------------------------------------------------- public operations

void BannerAd::RequestBanner() {
  // Once set, isRequest is not cleared in this class: after one pass with everything switched on,
  // later calls go ahead even if a switch or the network is off by then.
  if (Ads_SDK_Manage::isAdsInitialize && App_Remote_Data::adsFunctionaltyAndroid &&
      App_Remote_Data::AndroidBannerControl && ads::NetworkAccess(GetWorld()))
    isRequest = true;
  if (!isRequest) return;
  auto* service = GetWorld().GetSystem<pc::ads::AdsService>();
  if (!service || !_adUnitId) return;  // no id at all: the service would refuse every view
  using pc::ads::AdPosition;
  using pc::ads::AdSize;
  // Views made by an earlier call are replaced here, not destroyed.
  bannerView = service->CreateBannerView(_adUnitId, AdSize::Banner(), AdPosition::TopRight);
  pc::ads::AdRequest request;
  bannerView->LoadAd(request);
  request.extras["collapsible"] = "bottom";
  bannerView1 = service->CreateBannerView(_adUnitId, AdSize::Banner(), AdPosition::TopLeft);
  bannerView1->LoadAd(pc::ads::AdRequest{});
  bannerViewRect = service->CreateBannerView(_adUnitId, AdSize::MediumRectangle(), AdPosition::BottomRight);
  bannerViewRect->LoadAd(pc::ads::AdRequest{});
  // The rectangle starts hidden, so a ShowRect that had to create the views does not bring it up;
  // the next ShowRect does.
  bannerViewRect->Hide();
}

void BannerAd::ShowBanner() {
  if (!bannerView || !bannerViewRect) {
    RequestBanner();
    return;
  }
  bannerView->Show();
  if (bannerView1) bannerView1->Show();
  // Showing the standard banners puts the rectangle away, but ShowRect leaves the standard banners
  // as they are.
  bannerViewRect->Hide();
}

void BannerAd::ShowRect() {
  if (bannerViewRect) bannerViewRect->Show();
  else RequestBanner();
}

void BannerAd::HideRect() {
  if (bannerViewRect) bannerViewRect->Hide();
}

void BannerAd::HideBanner() {
  if (!bannerView) return;
  bannerView->Hide();
  if (bannerView1) bannerView1->Hide();
}
