/*
 * Serves rewarded ads on demand. A load stores the ad through the service's callback, and
 * ShowRewardedAd either presents it or opens the not-available panel. The reward comes from the
 * callback passed to Show, separately from the closing event, which only requests the next ad. A
 * show that fails opens the panel and reloads as well.
 */
#include "ads/MobileRewardedAd.h"

#include "ads/AdSteps.h"
#include "ads/Ads_SDK_Manage.h"
#include "ads/App_Remote_Data.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void MobileRewardedAd::Describe(pc::TypeBuilder<MobileRewardedAd>& t) {
  t.Field("adsNotAvailablePanel", &MobileRewardedAd::adsNotAvailablePanel)
      .Field("RewardAfterAd", &MobileRewardedAd::RewardAfterAd)
      .Private("isRequest", &MobileRewardedAd::isRequest)
      .Op("LoadRewardedAd", &MobileRewardedAd::LoadRewardedAd)
      .Op("ShowRewardedAd", &MobileRewardedAd::ShowRewardedAd);
}

// ---------------------------------------------------------------- run points

void MobileRewardedAd::OnCreate() { _adUnitIdRewarded = App_Remote_Data::Android_Ads_Rewarded_ID; }

void MobileRewardedAd::OnStart() {
  if (Ads_SDK_Manage::isAdsInitialize && App_Remote_Data::adsFunctionaltyAndroid && ads::NetworkAccess(GetWorld()))
    LoadRewardedAd();
}

// ---------------------------------------------------------------- public operations

void MobileRewardedAd::LoadRewardedAd() {
  // The flag latches: after the first call that passes this test, reloads go ahead without the
  // switches or the network being on again. Before that, the method returns and leaves the held ad
  // untouched.
  if (Ads_SDK_Manage::isAdsInitialize && App_Remote_Data::adsFunctionaltyAndroid && ads::NetworkAccess(GetWorld()))
    isRequest = true;
  if (!isRequest) return;
  // The held ad is destroyed before the request, so until the callback succeeds ShowRewardedAd
  // answers with the panel.
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  pc::log::Info("Loading the rewarded ad.");
  pc::ads::AdRequest request;
  pc::Ref<MobileRewardedAd> self(this);
  try {
    if (auto* service = GetWorld().GetSystem<pc::ads::AdsService>())
      service->LoadRewarded(_adUnitIdRewarded, request,
                            [self](std::shared_ptr<pc::ads::RewardedAd> ad, std::optional<pc::ads::LoadAdError> error) {
                              if (!ad || error) {
                                pc::log::Error("Rewarded ad failed to load an ad with error : {}",
                                               error ? error->ToString() : "");
                                return;
                              }
                              const auto info = ad->GetResponseInfo();
                              pc::log::Info("Rewarded ad loaded with response : {}", info ? info->ToString() : "");
                              // Moved only after the response info has been read, since the move
                              // empties ad.
                              if (MobileRewardedAd* me = self.Get()) me->rewardedAd = std::move(ad);
                            });
  } catch (const std::exception&) {
    // The service refused the load outright: this load ends here.
  }
}

void MobileRewardedAd::ShowRewardedAd() {
  // Offline, only the panel opens. No load is tried and an ad already held is kept, so it can
  // still be shown once the network is back.
  if (!ads::NetworkAccess(GetWorld())) {
    ShowNotAvailable();
    return;
  }
  if (rewardedAd && rewardedAd->CanShowAd()) {
    pc::Ref<MobileRewardedAd> self(this);
    rewardedAd->Show([self](const pc::ads::Reward& reward) {
      MobileRewardedAd* me = self.Get();
      // RewardAfterAd fires only while the component still exists; the log line below is written
      // either way.
      if (me) me->RewardAfterAd.Fire();
      pc::log::Info("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount);
    });
    RegisterEventHandlers(rewardedAd);
    // Returning here matters: falling through would open the panel and call LoadRewardedAd, which
    // destroys the ad just shown. The close and failure handlers request the next one instead.
    return;
  }
  // Online but with nothing to show: the player gets the panel now, and the load started here can
  // serve a later tap.
  ShowNotAvailable();
  LoadRewardedAd();
}

// ---------------------------------------------------------------- private

void MobileRewardedAd::ShowNotAvailable() {
  if (pc::Entity* panel = adsNotAvailablePanel.Get()) panel->SetActive(true);
}

void MobileRewardedAd::RegisterEventHandlers(const std::shared_ptr<pc::ads::RewardedAd>& ad) {
  pc::Ref<MobileRewardedAd> self(this);
  ad->OnAdPaid += [](const pc::ads::AdValue& value) {
    pc::log::Info("Rewarded ad paid {} {}.", value.value, value.currencyCode);
  };
  ad->OnAdImpressionRecorded += [] { pc::log::Info("Rewarded ad recorded an impression."); };
  ad->OnAdClicked += [] { pc::log::Info("Rewarded ad was clicked."); };
  ad->OnAdFullScreenContentOpened += [] { pc::log::Info("Rewarded ad full screen content opened."); };
  ad->OnAdFullScreenContentClosed += [self] {
    if (MobileRewardedAd* me = self.Get()) me->LoadRewardedAd();
    pc::log::Info("Rewarded ad full screen content closed.");
  };
  // Unlike a normal close, a failed show has given the player nothing to watch, so the panel opens
  // before the next load is requested.
  ad->OnAdFullScreenContentFailed += [self](const pc::ads::AdError& error) {
    pc::log::Error("Rewarded ad failed to open full screen content with error : {}", error.ToString());
    if (MobileRewardedAd* me = self.Get()) {
      me->ShowNotAvailable();
      me->LoadRewardedAd();
    }
  };
}
