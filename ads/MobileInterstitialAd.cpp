/*
 * Keeps one interstitial going round a cycle of load, show and reload. OnCreate settles whether
 * this component is a duplicate, and OnStart makes the first request if the switches, the id and
 * the network allow it. The service's callback stores the ad, ShowAd presents it, and its closing
 * or failure requests the next. LoadInterstitialAd tests no switches itself, so that is up to its
 * callers.
 */
#include "ads/MobileInterstitialAd.h"

#include "ads/AdSteps.h"
#include "ads/Ads_SDK_Manage.h"
#include "ads/App_Remote_Data.h"
#include "ads/OnePerRun.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void MobileInterstitialAd::Describe(pc::TypeBuilder<MobileInterstitialAd>& t) {
  t.Op("LoadInterstitialAd", &MobileInterstitialAd::LoadInterstitialAd).Op("ShowAd", &MobileInterstitialAd::ShowAd);
}

// ---------------------------------------------------------------- run points

void MobileInterstitialAd::OnCreate() {
  // Read once at creation: the remote configuration has to be in place by then for this copy to
  // hold an id.
  _adUnitId = App_Remote_Data::Android_Ads_Interstitial_ID;
  // The result is kept so that a duplicate's OnStart, if it still runs, requests no ad.
  duplicate_ = !ads::KeepOnePerRun(*this, kTag);
}

void MobileInterstitialAd::OnStart() {
  if (duplicate_) return;
  if (Ads_SDK_Manage::isAdsInitialize && App_Remote_Data::adsFunctionaltyAndroid &&
      App_Remote_Data::Android_Ads_Interstitial_ID && ads::NetworkAccess(GetWorld()) &&
      App_Remote_Data::AndroidInterstitialControl)
    LoadInterstitialAd();
}

// ---------------------------------------------------------------- public operations

void MobileInterstitialAd::LoadInterstitialAd() {
  // The old ad is released before the request, so interstitialAd stays null until the callback
  // stores a new one, and ShowAd does nothing in the meantime.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  pc::ads::AdRequest request;
  pc::Ref<MobileInterstitialAd> self(this);
  try {
    if (auto* service = GetWorld().GetSystem<pc::ads::AdsService>())
      service->LoadInterstitial(_adUnitId, request,
                                [self](std::shared_ptr<pc::ads::InterstitialAd> ad, std::optional<pc::ads::LoadAdError> error) {
                                  // A failed load is only logged. The member stays null, and
                                  // ShowAd keeps returning early until a later load succeeds.
                                  if (!ad || error) {
                                    pc::log::Error("interstitial ad failed to load an ad with error : {}",
                                                   error ? error->ToString() : "");
                                    return;
                                  }
                                  const auto info = ad->GetResponseInfo();
                                  pc::log::Info("Interstitial ad loaded with response : {}", info ? info->ToString() : "");
                                  // The move has to come last, because it empties the callback's
                                  // own pointer and the response info above is read through it. If
                                  // the component has gone, the ad is not stored.
                                  if (MobileInterstitialAd* me = self.Get()) me->interstitialAd = std::move(ad);
                                });
  } catch (const std::exception&) {
    // The service refused the load outright: no ad this time.
  }
  pc::log::Info("Loading the interstitial ad.");
}

void MobileInterstitialAd::ShowAd() {
  if (!interstitialAd) return;
  if (interstitialAd->CanShowAd()) {
    pc::log::Info("Showing interstitial ad.");
    interstitialAd->Show();
  } else {
    pc::log::Error("Interstitial ad is not ready yet.");
  }
  RegisterReloadHandler(interstitialAd);
}

// ---------------------------------------------------------------- private

void MobileInterstitialAd::RegisterReloadHandler(const std::shared_ptr<pc::ads::InterstitialAd>& ad) {
  // The ad is shared and may outlive this component, so its handlers hold a Ref and test it when
  // they fire instead of capturing this.
  pc::Ref<MobileInterstitialAd> self(this);
  ad->OnAdFullScreenContentClosed += [self] {
    pc::log::Info("Interstitial Ad full screen content closed.");
    if (MobileInterstitialAd* me = self.Get()) me->LoadInterstitialAd();
  };
  ad->OnAdFullScreenContentFailed += [self](const pc::ads::AdError& error) {
    pc::log::Error("Interstitial ad failed to open full screen content with error : {}", error.ToString());
    if (MobileInterstitialAd* me = self.Get()) me->LoadInterstitialAd();
  };
}
