/*
 * Runs the app-open ad through loading, showing and reloading. Loading is asynchronous: the
 * service's callback stores the ad, stamps its expiry and attaches the logging handlers. Two
 * routes lead to ShowAppOpenAd: the service's app-state notice, which first tests IsAdAvailable,
 * and AppStateHandler's resume notice, which first tests AppOpenAllowed. After a show, the closing
 * or failure of the ad starts the next load.
 */
#include "ads/AppOpenAdController.h"

#include "ads/AdSteps.h"
#include "ads/Ads_SDK_Manage.h"
#include "ads/App_Remote_Data.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"

namespace {
// The switches, the service, the id and the network all allow app-open ads.
bool AppOpenAllowed(pc::World& world) {
  // The static values are tested first, so the device is asked about the network only when they
  // all pass.
  return App_Remote_Data::adsFunctionaltyAndroid && Ads_SDK_Manage::isAdsInitialize &&
         App_Remote_Data::Android_Ads_AppOpen_ID && ads::NetworkAccess(world);
}
}  // namespace

void AppOpenAdController::Describe(pc::TypeBuilder<AppOpenAdController>& t) {
  t.Op("LoadAppOpenAd", &AppOpenAdController::LoadAppOpenAd).Op("ShowAppOpenAd", &AppOpenAdController::ShowAppOpenAd);
}

// ---------------------------------------------------------------- run points

void AppOpenAdController::OnCreate() {
  // The id is copied once, so the remote configuration has to be in App_Remote_Data before this
  // component is created; a later fetch does not change the copy.
  _adUnitId = App_Remote_Data::Android_Ads_AppOpen_ID;
  if (auto* service = GetWorld().GetSystem<pc::ads::AdsService>()) {
    // The callback holds a Ref instead of this and tests it on every notice, so a notice that
    // comes after the component has gone is dropped.
    pc::Ref<AppOpenAdController> self(this);
    appStateSubscription_ = service->SubscribeAppState([self](pc::ads::AppState state) {
      if (AppOpenAdController* me = self.Get()) me->OnAppStateChanged(state);
    });
  }
}

void AppOpenAdController::OnStart() {
  if (AppOpenAllowed(GetWorld())) LoadAppOpenAd();
}

void AppOpenAdController::OnDestroy() {
  if (auto* service = GetWorld().GetSystem<pc::ads::AdsService>()) service->UnsubscribeAppState(appStateSubscription_);
}

// ---------------------------------------------------------------- public operations

bool AppOpenAdController::IsAdAvailable() const {
  // The comparison is strict: an ad that loaded at 10:00 gets an expireTime of 14:00 and counts as
  // available until just before 14:00, but not at 14:00 itself.
  return appOpenAd && appOpenAd->CanShowAd() && LocalNow() < expireTime;
}

void AppOpenAdController::LoadAppOpenAd() {
  // The old ad goes before the new one is requested. Until the callback stores a replacement,
  // appOpenAd is null, IsAdAvailable is false and ShowAppOpenAd returns at once; a failed load
  // leaves it that way.
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  pc::log::Info("Loading the app open ad.");
  pc::ads::AdRequest request;
  pc::Ref<AppOpenAdController> self(this);
  try {
    if (auto* service = GetWorld().GetSystem<pc::ads::AdsService>())
      service->LoadAppOpen(_adUnitId, request,
                           [self](std::shared_ptr<pc::ads::AppOpenAd> ad, std::optional<pc::ads::LoadAdError> error) {
                             // An error counts as a failure even if an ad came with it.
                             if (!ad || error) {
                               pc::log::Error("app open ad failed to load an ad with error : {}",
                                              error ? error->ToString() : "");
                               return;
                             }
                             const auto info = ad->GetResponseInfo();
                             pc::log::Info("App open ad loaded with response : {}", info ? info->ToString() : "");
                             AppOpenAdController* me = self.Get();
                             if (!me) return;
                             // The lifetime runs from the moment the load finished, not from the
                             // request, and uses the same clock that IsAdAvailable reads.
                             me->expireTime = me->LocalNow() + kAdLifetime;
                             me->appOpenAd = ad;
                             me->RegisterEventHandlers(ad);
                           });
  } catch (const std::exception&) {
    // The service refused the load outright: nothing is stored.
  }
}

void AppOpenAdController::ShowAppOpenAd() {
  // With no ad held this neither shows nor loads anything; only an ad that is held but cannot be
  // shown leads to a new load below.
  if (!appOpenAd) return;
  if (appOpenAd->CanShowAd()) {
    pc::log::Info("Showing app open ad.");
    appOpenAd->Show();
    RegisterReloadHandler(appOpenAd);
  } else {
    pc::log::Error("App open ad is not ready yet.");
    LoadAppOpenAd();
  }
}

// ---------------------------------------------------------------- private

void AppOpenAdController::OnAppStateChanged(pc::ads::AppState state) {
  pc::log::Info("App State changed to : {}", pc::ads::AppStateName(state));
  // Going to the background is only logged here; AppStateHandler does the reloading on pause.
  if (state == pc::ads::AppState::Foreground && IsAdAvailable()) ShowAppOpenAd();
}

void AppOpenAdController::RegisterEventHandlers(const std::shared_ptr<pc::ads::AppOpenAd>& ad) {
  ad->OnAdPaid += [](const pc::ads::AdValue& value) {
    pc::log::Info("App open ad paid {} {}.", value.value, value.currencyCode);
  };
  ad->OnAdImpressionRecorded += [] { pc::log::Info("App open ad recorded an impression."); };
  ad->OnAdClicked += [] { pc::log::Info("App open ad was clicked."); };
  ad->OnAdFullScreenContentOpened += [] { pc::log::Info("App open ad full screen content opened."); };
  ad->OnAdFullScreenContentClosed += [] { pc::log::Info("App open ad full screen content closed."); };
  ad->OnAdFullScreenContentFailed += [](const pc::ads::AdError& error) {
    pc::log::Error("App open ad failed to open full screen content with error : {}", error.ToString());
  };
}

// Both ways a show can end lead to the next load. The += adds these handlers to the logging ones
// that the load callback already attached, instead of replacing them.
void AppOpenAdController::RegisterReloadHandler(const std::shared_ptr<pc::ads::AppOpenAd>& ad) {
  pc::Ref<AppOpenAdController> self(this);
  ad->OnAdFullScreenContentClosed += [self] {
    pc::log::Info("App open ad full screen content closed.");
    if (AppOpenAdController* me = self.Get()) me->LoadAppOpenAd();
  };
  ad->OnAdFullScreenContentFailed += [self](const pc::ads::AdError& error) {
    pc::log::Error("App open ad failed to open full screen content with error : {}", error.ToString());
    if (AppOpenAdController* me = self.Get()) me->LoadAppOpenAd();
  };
}

std::chrono::system_clock::time_point AppOpenAdController::LocalNow() const {
  // Prefers the device service's clock and falls back to the system clock, so the expiry test
  // works without that service.
  const auto* device = GetWorld().GetSystem<pc::DeviceServices>();
  return device ? device->Now() : std::chrono::system_clock::now();
}

// ---------------------------------------------------------------- AppStateHandler

void AppStateHandler::OnAppPause(bool paused) {
  if (!AppOpenAllowed(GetWorld())) return;
  auto* controller = GetWorld().FindOne<AppOpenAdController>();
  if (paused) {
    // Pausing drops the held ad and requests a new one. On resume it can be shown only if that
    // load has finished by then; otherwise ShowAppOpenAd finds no ad and returns.
    if (controller) controller->LoadAppOpenAd();
    return;
  }
  pc::log::Info("App is resumed.");
  if (controller) controller->ShowAppOpenAd();
}
