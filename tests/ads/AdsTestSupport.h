#pragma once
// Ad tests: a fresh run's static ad state, the ad fixture scene, and the debug log's ad lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/Ads_SDK_Manage.h"
#include "ads/App_Remote_Data.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "tests/support/Process.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

// The remote values and the service flag live for the whole run: each test starts a new "run".
inline void ResetAdsRun() {
  using D = App_Remote_Data;
  D::adsFunctionaltyAndroid = D::adsFunctionaltyIOS = D::AndroidBannerControl = D::AndroidInterstitialControl =
      D::IOSBannerControl = false;
  for (auto* id : {&D::Android_Ads_App_ID, &D::Android_Ads_Banner_ID, &D::Android_Ads_Interstitial_ID,
                   &D::Android_Ads_Rewarded_Interstitial_ID, &D::Android_Ads_Rewarded_ID, &D::Android_Ads_Native_ID,
                   &D::Android_Ads_AppOpen_ID, &D::IOS_Ads_App_ID, &D::IOS_Ads_Banner_ID, &D::IOS_Ads_Interstitial_ID,
                   &D::IOS_Ads_Rewarded_Interstitial_ID, &D::IOS_Ads_Rewarded_ID, &D::IOS_Ads_Native_ID,
                   &D::IOS_Ads_AppOpen_ID})
    id->reset();
  Ads_SDK_Manage::isAdsInitialize = false;
}

// Every remote key on, with ids named after their format.
inline const char* kAllAdsOn = R"({"Android_AdsFunctionality": true, "Android_Banner_Control": true,
  "Android_Interstitial_Control": true, "Android_App_ID": "app-1", "Android_Banner": "banner-1",
  "Android_Interstitial": "inter-1", "Android_Rewarded": "rewarded-1", "Android_AppOpen": "open-1"})";

// A small world with the ads start-up: RemoteAdsManager, Ads_SDK_Manage (inactive, /Manage),
// the service entity (/Sdk) and, switched on by the test, the surviving interstitial (/Inter) and
// banner (/Banner), and the app-open pair (/Open).
class AdsWorld : public ::testing::Test {
 protected:
  AdsWorld() : w(0.1f) {
    ResetAdsRun();
    log::TakeLines();
  }
  ~AdsWorld() override { ResetAdsRun(); }

  ads::AdsService& Ads() { return *w->GetSystem<ads::AdsService>(); }
  RemoteConfigService& Config() { return *w->GetSystem<RemoteConfigService>(); }
  void Net(bool on) { w->GetSystem<DeviceServices>()->SetInternetReachable(on); }

  // Loads the fixture with `config` as the embedded default; `extra` adds entities.
  void Start(const std::string& config, const std::string& extra = "") {
    Config().UseFile(dir.Write("remote-config.json", config));
    LoadFixture(extra);
  }
  void LoadFixture(const std::string& extra = "") {
    const std::string scene = R"({"entities": [
      {"name": "Remote", "components": [{"type": "RemoteAdsManager"}]},
      {"name": "Manage", "active": false, "components": [{"type": "Ads_SDK_Manage", "intializeAdsSDK": "/Sdk"}]},
      {"name": "Sdk", "active": false, "components": [{"type": "AdsInitializer"}]},
      {"name": "Inter", "tag": "MobileInterstitialAd", "active": false, "components": [{"type": "MobileInterstitialAd"}]},
      {"name": "Banner", "tag": "BannerAd", "active": false, "components": [{"type": "BannerAd"}]},
      {"name": "Open", "active": false, "components": [{"type": "AppOpenAdController"}, {"type": "AppStateHandler"}]})" +
                              extra + "]}";
    std::vector<std::string> errors;
    ASSERT_TRUE(w.LoadSceneJson(scene, &errors)) << (errors.empty() ? "" : errors[0]);
  }
  void On(const std::string& path) { w->FindPath(path)->SetActive(true); }
  // Net on, fetched, the service started, then the ad components switched on.
  void StartAllOn(const std::string& extra = "") {
    Net(true);
    Start(kAllAdsOn, extra);
    w.Frames(1);
    On("/Manage");
    w.Frames(1);
    for (const char* e : {"/Inter", "/Banner", "/Open"}) On(e);
    w.Seconds(1.0f);  // first loads answered
  }

  // The log lines since the last call, as "level: text", keeping those that contain `part`.
  static std::vector<std::string> Lines(const std::string& part = "") {
    std::vector<std::string> out;
    for (const auto& l : log::TakeLines())
      if (l.text.find(part) != std::string::npos) out.push_back(std::string(log::LevelName(l.level)) + ": " + l.text);
    return out;
  }
  static size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

  TempDir dir;
  TestWorld w;
};

}  // namespace pc::test
