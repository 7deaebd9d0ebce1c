/*
 * Brings the remote ad settings into the program as a coroutine started at creation. StartUp
 * initializes the service and signs in, subscribes the handler and then fetches. The values arrive
 * through SetAdsFunctionalty, not through the awaited fetch, so components that read
 * App_Remote_Data earlier see its defaults.
 */
#include "ads/RemoteAdsManager.h"

#include "ads/App_Remote_Data.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/store/SettingsStore.h"

void RemoteAdsManager::OnCreate() { StartSequence(StartUp()); }

// Every wait resumes on the game thread; a failed step ends the routine there, silently (the
// service has logged it).
pc::Sequence RemoteAdsManager::StartUp() {
  auto* config = GetWorld().GetSystem<pc::RemoteConfigService>();
  // Without the service nothing is fetched, and App_Remote_Data keeps its defaults: every switch
  // off and every id absent.
  if (!config) co_return;
  // Without connectivity the initialization and sign-in are skipped, but the subscription and the
  // fetch below still run.
  if (config->CheckConnectivity()) {
    auto init = config->Initialize();
    co_await pc::AwaitRemote(init);
    if (!init->Succeeded()) co_return;
    // A session that is already signed in is reused.
    if (!config->IsSignedIn()) {
      auto signIn = config->SignInAnonymously();
      co_await pc::AwaitRemote(signIn);
      if (!signIn->Succeeded()) co_return;
    }
  }
  // The handler touches only static data and the service it is subscribed to, so it stays valid
  // after this component has gone.
  config->SubscribeFetchCompleted([config](const pc::ConfigResponse&) { SetAdsFunctionalty(*config); });
  // The fetch comes after the subscription so that its completion finds the handler in place.
  auto fetch = config->FetchConfigs(userAttributes{}, appAttributes{});
  co_await pc::AwaitRemote(fetch);
}

void RemoteAdsManager::SetAdsFunctionalty(const pc::RemoteConfigService& config) {
  using D = App_Remote_Data;
  auto& store = pc::SettingsStore::Active();
  // The app ids go to the settings store, not to App_Remote_Data; a missing key overwrites the
  // stored value with the empty text.
  store.SetString("Android_App_ID", config.GetString("Android_App_ID", ""));
  store.SetString("IOS_App_ID", config.GetString("IOS_App_ID", ""));
  pc::log::Info("aNDROID aPP iD:  {}", config.GetString("Android_App_ID", ""));

  // A switch whose key is missing reads as false, so a configuration without these keys leaves ads
  // off.
  D::adsFunctionaltyAndroid = config.GetBool("Android_AdsFunctionality", false);
  D::adsFunctionaltyIOS = config.GetBool("IOS_AdsFunctionality", false);
  D::AndroidBannerControl = config.GetBool("Android_Banner_Control", false);
  D::AndroidInterstitialControl = config.GetBool("Android_Interstitial_Control", false);
  D::IOSBannerControl = config.GetBool("IOS_Banner_Control", false);

  // Assigning even an empty text gives the optional a value, so from here on the presence tests in
  // the ad components pass.
  D::Android_Ads_AppOpen_ID = config.GetString("Android_AppOpen", "");
  D::IOS_Ads_AppOpen_ID = config.GetString("IOS_AppOpen", "");
  D::Android_Ads_Banner_ID = config.GetString("Android_Banner", "");
  D::IOS_Ads_Banner_ID = config.GetString("IOS_Banner", "");
  D::Android_Ads_Rewarded_ID = config.GetString("Android_Rewarded", "");
  D::IOS_Ads_Rewarded_ID = config.GetString("IOS_Rewarded", "");
  D::Android_Ads_Rewarded_Interstitial_ID = config.GetString("Android_Rewarded_Interstitial", "");
  D::IOS_Ads_Rewarded_Interstitial_ID = config.GetString("IOS_Rewarded_Interstitial", "");
  D::Android_Ads_Interstitial_ID = config.GetString("Android_Interstitial", "");
  D::IOS_Ads_Interstitial_ID = config.GetString("IOS_Interstitial", "");
}
