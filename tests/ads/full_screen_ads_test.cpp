// The interstitial and rewarded ad components against the ads service stand-in.
#include <gtest/gtest.h>

#include "ads/MobileInterstitialAd.h"
#include "ads/MobileRewardedAd.h"
#include "tests/ads/AdsTestSupport.h"

namespace pc::test {
namespace {

using D = App_Remote_Data;

// A rewarded ad (switched on by the test, once the remote ids are in) whose reward hook switches
// the counter on.
constexpr const char* kRewarded = R"(,
  {"name": "Panel", "active": false},
  {"name": "Rewarded", "active": false, "components": [{"type": "MobileRewardedAd", "adsNotAvailablePanel": "/Panel",
    "RewardAfterAd": [{"target": "/Counter", "op": "SetActive", "arg": true}]}]},
  {"name": "Counter", "active": false})";

// The two accessors look the component up again on each call and dereference the result unchecked,
// so a test must have its entity in the world before it calls them.
class FullScreenAdsTest : public AdsWorld {
 protected:
  MobileInterstitialAd& Interstitial() { return *w->FindOne<MobileInterstitialAd>(); }
  // Goes by path, so it works just in tests that hand kRewarded to the start; the fixture scene
  // alone is not asked for this entity.
  MobileRewardedAd& Rewarded() { return *w->FindPath("/Rewarded")->GetComponent<MobileRewardedAd>(); }
};

// Follows one interstitial through load, show, close and reload, with a second component arriving
// while the first holds a loaded ad.
TEST_F(FullScreenAdsTest, TheInterstitialShowsClosesAndLoadsTheNextOneAndADuplicateRemovesItself) {
  StartAllOn();
  // Lines returns what was logged since the last call and filters by text. The filter leaves out
  // the first letter so that it matches both "Interstitial" and "interstitial".
  EXPECT_EQ(Lines("nterstitial"), (std::vector<std::string>{
                                      "info: Loading the interstitial ad.",
                                      "info: Interstitial ad loaded with response : stand-in interstitial ad #1 for inter-1 "
                                      "(pestcontrol.standin.DirectAdapter)"}));
  // The next scene brings a second one: it switches itself off, goes, and loads nothing.
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [{"name": "Inter2", "tag": "MobileInterstitialAd", "components": [{"type": "MobileInterstitialAd"}]}]})"));
  w.Frames(2);
  EXPECT_EQ(w->FindByTag("MobileInterstitialAd").size(), 1u);
  EXPECT_FALSE(w->FindPath("/Inter2"));
  // The survivor must be the older entity, since it is the one that holds the loaded ad shown
  // below.
  EXPECT_EQ(w->FindOne<MobileInterstitialAd>()->GetEntity().Name(), "Inter");

  Interstitial().ShowAd();
  // This read also covers the two frames with the duplicate, so a load line from Inter2 would make
  // the comparison fail.
  EXPECT_EQ(Lines("nterstitial"), (std::vector<std::string>{"info: Showing interstitial ad."}));
  w.Seconds(5.1f);  // headless: closes by itself after its length
  EXPECT_EQ(Lines("nterstitial"), (std::vector<std::string>{"info: Interstitial Ad full screen content closed.",
                                                            "info: Loading the interstitial ad."}));
}

// Calls ShowAd in three states: load pending, ad ready, and ad already on screen. The last call
// fails but leaves handlers behind, which shows up as doubled lines when the ad closes.
TEST_F(FullScreenAdsTest, ShowAdBeforeAnyLoadIsSilentAndANotShowableAdGetsASecondPairOfReloadHandlers) {
  Net(true);
  Start(kAllAdsOn);
  w.Frames(1);
  On("/Manage");
  w.Frames(1);
  On("/Inter");
  // Drops the start-up lines, so the emptiness check below sees just what ShowAd writes.
  Lines();
  Interstitial().ShowAd();  // the load has not answered yet
  EXPECT_TRUE(Lines().empty());
  w.Seconds(1.0f);
  Interstitial().ShowAd();
  // Lets the shown ad take the screen before the next call asks for it again.
  w.Frames(1);
  Interstitial().ShowAd();  // on screen: no longer showable
  // The read spans both ShowAd calls, so a count of one means that the first of them was accepted.
  // It also empties the log for the counts after the close.
  EXPECT_EQ(Count(Lines(), "error: Interstitial ad is not ready yet."), 1u);
  w.Seconds(5.1f);
  const auto lines = Lines("nterstitial");
  // One ad closes, but two pairs of handlers listen: 1 close x 2 pairs gives two closed lines and
  // two loads.
  EXPECT_EQ(Count(lines, "info: Interstitial Ad full screen content closed."), 2u);
  EXPECT_EQ(Count(lines, "info: Loading the interstitial ad."), 2u);
}

// The config switches interstitials on but has no Android_Interstitial key. A missing id is stored
// as an empty string, not as absent, so the component goes on to ask and the service answers with
// error code 1.
TEST_F(FullScreenAdsTest, AnEmptyInterstitialIdCountsAsPresentAndIsAskedFor) {
  Net(true);
  Start(R"({"Android_AdsFunctionality": true, "Android_Interstitial_Control": true})");
  w.Frames(1);
  On("/Manage");
  w.Frames(1);
  On("/Inter");
  w.Seconds(1.0f);
  EXPECT_EQ(Lines("nterstitial"),
            (std::vector<std::string>{"info: Loading the interstitial ad.",
                                      "error: interstitial ad failed to load an ad with error : Invalid request: the ad "
                                      "unit id is empty. (code 1)"}));
}

TEST_F(FullScreenAdsTest, TheRewardedPanelOpensWithoutNetworkOrWithoutAdsAndLoadsOnlyOnceAdsWereOn) {
  struct Case {
    const char* name;
    // Null stands for kAllAdsOn with a service that has no ad to give.
    const char* config;
    // The network is up during the start in all three cases; this value applies from just before
    // the button is pressed.
    bool netAtButton;
    bool loads;  // the button starts a load
  };
  for (const Case& c : std::vector<Case>{{"no network, ad stored", kAllAdsOn, false, false},
                                         {"ads disabled remotely", "{}", true, false},
                                         {"no fill", nullptr, true, true}}) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture and the ads state is static, so it has to be cleared before the
    // next start.
    ResetAdsRun();
    Net(true);
    // Has to be set before the start, or the first load would already have stored an ad.
    if (!c.config) Ads().SetFillMode(ads::FillMode::NoFill);
    Start(c.config ? c.config : kAllAdsOn, kRewarded);
    w.Frames(1);
    On("/Manage");
    w.Frames(1);
    On("/Rewarded");
    w.Seconds(1.0f);
    Net(c.netAtButton);
    Lines();
    Rewarded().ShowRewardedAd();
    // In the first case an ad had a second to load with the network up, yet the panel still opens:
    // being offline at the button outweighs a stored ad.
    EXPECT_TRUE(w->FindPath("/Panel")->ActiveSelf());
    EXPECT_EQ(Count(Lines(), "info: Loading the rewarded ad."), c.loads ? 1u : 0u);
    EXPECT_FALSE(Ads().FullScreen());
    Ads().SetFillMode(ads::FillMode::Fill);
  }
}

// Rewards are counted per report, not per ad: two reported by hand and one earned by watching to
// the end make three.
TEST_F(FullScreenAdsTest, AWatchedRewardedAdFiresTheHookForEachRewardReportedAndReloadsOnClose) {
  StartAllOn(kRewarded);
  On("/Rewarded");
  w.Seconds(1.0f);
  Lines();
  Rewarded().ShowRewardedAd();
  ASSERT_TRUE(Ads().FullScreen());
  // The concrete type is needed for GrantReward. The lambdas below copy this pointer, so the ad
  // stays alive until the reports have run.
  auto ad = std::dynamic_pointer_cast<ads::RewardedAd>(Ads().FullScreen()->ad);
  int rewards = 0;
  Rewarded().RewardAfterAd.AddListener([&] { ++rewards; });
  // The service reports the same reward twice: two rewards.
  for (int i = 0; i < 2; ++i) Ads().Report([ad] { ad->GrantReward({"Reward", 1.0}); });
  // Reports are queued for the game thread; a frame delivers them to the listener and to the hook
  // authored in the scene.
  w.Frames(1);
  EXPECT_EQ(rewards, 2);
  EXPECT_TRUE(w->FindPath("/Counter")->ActiveSelf());
  w.Seconds(10.1f);  // watched to the end: a third reward, then the close
  EXPECT_EQ(rewards, 3);
  const auto lines = Lines("ewarded");
  EXPECT_EQ(Count(lines, "info: Rewarded ad rewarded the user. Type: Reward, amount: 1."), 3u);
  for (const char* line : {"info: Rewarded ad full screen content opened.", "info: Rewarded ad recorded an impression.",
                           "info: Rewarded ad paid 4000 USD.", "info: Rewarded ad full screen content closed."})
    EXPECT_EQ(Count(lines, line), 1u) << line;
  // The load from the start was dropped before the show, so this one is the reload on close. Three
  // rewards do not cause three loads.
  EXPECT_EQ(Count(lines, "info: Loading the rewarded ad."), 1u);
  EXPECT_FALSE(w->FindPath("/Panel")->ActiveSelf());
}

}  // namespace
}  // namespace pc::test
