// The ads start-up: the remote values read in their order from the embedded default and from the
// real server on loopback, and the one start of the ads service.
#include <gtest/gtest.h>

#include <thread>

#include "ads/RemoteAdsManager.h"
#include "platform/store/SettingsStore.h"
#include "tests/ads/AdsTestSupport.h"
#include "tests/remoteconfig/ConfigServerFixture.h"

namespace pc::test {
namespace {

using D = App_Remote_Data;

class RemoteAdsManagerTest : public AdsWorld {
 protected:
  // Frames until a fetch has been applied (a server answers off the game thread).
  bool FramesUntilFetched() {
    for (int i = 0; i < 500; ++i) {
      if (!Config().Values().empty()) return true;
      w.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

// The exact sequence of 18 reads, compared as a whole. Android_App_ID stands in it twice because
// it is read twice, so removing a repeated read or swapping two reads fails the test.
const std::vector<std::string> kReadOrder = {
    "Android_App_ID", "IOS_App_ID", "Android_App_ID", "Android_AdsFunctionality", "IOS_AdsFunctionality",
    "Android_Banner_Control", "Android_Interstitial_Control", "IOS_Banner_Control", "Android_AppOpen", "IOS_AppOpen",
    "Android_Banner", "IOS_Banner", "Android_Rewarded", "IOS_Rewarded", "Android_Rewarded_Interstitial",
    "IOS_Rewarded_Interstitial", "Android_Interstitial", "IOS_Interstitial"};

// Runs the same config through both sources and expects the same reads, fields and stored settings
// from each.
TEST_F(RemoteAdsManagerTest, TheEmbeddedDefaultAndTheServerFillTheHolderInTheReadOrder) {
  // Leaves out Android_Interstitial_Control and Android_Interstitial on purpose, to show what a
  // missing switch and a missing id turn into.
  const std::string config = R"({"Android_AdsFunctionality": true, "Android_Banner_Control": true,
    "Android_App_ID": "app-7", "IOS_App_ID": "ios-7", "Android_Banner": "banner-7", "IOS_Interstitial": "i-7"})";
  RunningConfigServer server(config);
  for (const bool viaServer : {false, true}) {
    SCOPED_TRACE(viaServer ? "server" : "embedded default");
    ResetAdsRun();
    // A world of its own for each round: values fetched in the first would otherwise end the wait
    // of the second at once.
    TestWorld fresh(0.1f);
    auto& service = *fresh->GetSystem<RemoteConfigService>();
    if (viaServer) {
      // Reachability comes before the fetch, because an offline fetch from the server applies
      // nothing.
      fresh->GetSystem<DeviceServices>()->SetInternetReachable(true);
      service.UseServer(server.Url());
    } else {
      service.UseFile(dir.Write("remote-config.json", config));
    }
    Lines();
    ASSERT_TRUE(fresh.LoadSceneJson(R"({"entities": [{"name": "R", "components": [{"type": "RemoteAdsManager"}]}]})"));
    // The server answers from another thread, so frames alternate with short sleeps. The wait ends
    // as soon as values arrive and gives up after 500 rounds, at least a second of sleeping; the
    // checks below then fail.
    for (int i = 0; i < 500 && service.Values().empty(); ++i) {
      fresh.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop may end without running a frame, so this one makes sure the handler has filled the
    // holder before the reads are compared.
    fresh.Frames(1);
    EXPECT_EQ(service.TakeReads(), kReadOrder);
    EXPECT_EQ(Lines("aNDROID"), (std::vector<std::string>{"info: aNDROID aPP iD:  app-7"}));
    EXPECT_TRUE(D::adsFunctionaltyAndroid);
    EXPECT_TRUE(D::AndroidBannerControl);
    EXPECT_FALSE(D::AndroidInterstitialControl);
    EXPECT_EQ(D::Android_Ads_Banner_ID, "banner-7");
    EXPECT_EQ(D::IOS_Ads_Interstitial_ID, "i-7");
    EXPECT_EQ(D::Android_Ads_Interstitial_ID, "");  // missing remotely: empty, and present
    EXPECT_FALSE(D::Android_Ads_Native_ID);          // never filled
    // The app ids are also written to the settings store. The "?" fallback would show up here if a
    // key had not been saved.
    EXPECT_EQ(SettingsStore::Active().GetString("Android_App_ID", "?"), "app-7");
    EXPECT_EQ(SettingsStore::Active().GetString("IOS_App_ID", "?"), "ios-7");
  }
}

// The fetch succeeds but brings an empty object. That counts as an answer: switches become false
// and ids become empty, and the start is then refused because the ads switch is off.
TEST_F(RemoteAdsManagerTest, WithoutAnyKeyEverySwitchIsOffEveryIdEmptyAndTheServiceDoesNotStart) {
  Net(true);
  Start("{}");
  w.Frames(1);
  On("/Manage");
  w.Frames(2);
  EXPECT_FALSE(D::adsFunctionaltyAndroid || D::AndroidBannerControl || D::AndroidInterstitialControl);
  // Compared as optionals, so an id that was left absent would fail even though it holds no text
  // either.
  for (const auto& id : {D::Android_Ads_Banner_ID, D::Android_Ads_Interstitial_ID, D::Android_Ads_Rewarded_ID,
                         D::Android_Ads_AppOpen_ID, D::IOS_Ads_Banner_ID})
    EXPECT_EQ(id, std::optional<std::string>(""));
  // Three separate signs of a start: the static flag, the entity that carries the initializer, and
  // the call to the service itself.
  EXPECT_FALSE(Ads_SDK_Manage::isAdsInitialize);
  EXPECT_FALSE(w->FindPath("/Sdk")->ActiveSelf());
  EXPECT_FALSE(Ads().InitializeCalled());
}

// Goes through three stages: a start attempt before any values, a start once they are there, and a
// repeated request afterwards. The static flag isAdsInitialize carries the result from one stage
// to the next.
TEST_F(RemoteAdsManagerTest, TheServiceStartsOnceAndOnlyAfterTheFirstFetch) {
  Net(true);
  // A server that is not there: the fetch never completes, and the start finds the switch off.
  Config().UseServer("http://127.0.0.1:1");
  LoadFixture();
  On("/Manage");
  w.Frames(3);
  EXPECT_FALSE(Ads_SDK_Manage::isAdsInitialize);

  // The failed attempt left the flag false, so a later scene with a working source can still start
  // the service.
  Config().UseFile(dir.Write("remote-config.json", kAllAdsOn));
  // Manage is active from the beginning here, so its own start makes the request. It relies on the
  // fetch being applied earlier in the same frame.
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [{"name": "R", "components": [{"type": "RemoteAdsManager"}]},
    {"name": "Manage", "components": [{"type": "Ads_SDK_Manage", "intializeAdsSDK": "/Sdk"}]},
    {"name": "Sdk", "active": false, "components": [{"type": "AdsInitializer"}]}]})"));
  w.Frames(1);  // fetched at creation, applied before the first frame's starts
  EXPECT_TRUE(Ads_SDK_Manage::isAdsInitialize);
  EXPECT_TRUE(w->FindPath("/Sdk")->ActiveSelf());
  // Initialization answers later than the request, so the adapter lines need some time to arrive.
  w.Seconds(0.5f);
  EXPECT_TRUE(Ads().InitializeCalled());
  EXPECT_EQ(Lines("Adapter: "), (std::vector<std::string>{"info: Adapter: pestcontrol.standin.DirectAdapter is initialized.",
                                                           "info: Adapter: pestcontrol.standin.MediationAdapter is initialized."}));

  // Once started, never again: the entity switched off stays off.
  w->FindPath("/Sdk")->SetActive(false);
  // Asks again by hand. The flag is already true, so the entity is not switched back on.
  w->FindPath("/Manage")->GetComponent<Ads_SDK_Manage>()->ManageAds();
  EXPECT_FALSE(w->FindPath("/Sdk")->ActiveSelf());
}

// A fetch replaces the whole set of fields instead of merging into it.
TEST_F(RemoteAdsManagerTest, ASecondFetchOverwritesEveryFieldAndLogsAgain) {
  Start(kAllAdsOn);
  w.Frames(1);
  // Sets the baseline: without a filled id here, the empty one at the end would prove nothing.
  EXPECT_EQ(D::Android_Ads_Interstitial_ID, "inter-1");
  // Just the app id remains, so the fields checked below are ones whose keys have disappeared.
  Config().UseFile(dir.Write("remote-config.json", R"({"Android_App_ID": "app-2"})"));
  Lines();
  LoadFixture();  // a second RemoteAdsManager
  w.Frames(1);
  EXPECT_EQ(Lines("aNDROID").size(), 2u);  // both handlers stay subscribed; each writes the line
  // The missing keys reset the switch from true to false and the id from "inter-1" to empty;
  // nothing of the first fetch is kept.
  EXPECT_FALSE(D::adsFunctionaltyAndroid);
  EXPECT_EQ(D::Android_Ads_Interstitial_ID, "");
}

// A refused fetch differs from an empty one: the ids stay absent instead of becoming empty
// strings.
TEST_F(RemoteAdsManagerTest, OfflineTheServerIsNotSignedInToAndItsRefusalAppliesNothing) {
  // The server runs and holds a full config, so empty values at the end come from being offline
  // and not from a lack of data.
  RunningConfigServer server(kAllAdsOn);
  Config().UseServer(server.Url());
  Net(false);
  LoadFixture();
  // Waits for the log line about the fetch, as there are no values to wait for. The read consumes
  // the lines it looks through.
  for (int i = 0; i < 200 && Lines("fetch from").empty(); ++i) {
    w.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Extra frames give a late result the chance to be applied, which would break the checks below.
  w.Frames(2);
  EXPECT_FALSE(Config().IsSignedIn());
  EXPECT_TRUE(Config().Values().empty());
  EXPECT_FALSE(D::Android_Ads_Interstitial_ID);  // still absent
}

}  // namespace
}  // namespace pc::test
