// The ads service stand-in: loads by fill mode, ads on screen, banners, the application-state
// notifier, and every report arriving on the game thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/AdsService.h"
#include "tests/support/TestWorld.h"

namespace pc::test {
namespace {

using namespace pc::ads;

// Gives each test a world of its own with 0.1 s frames. Load wraps the service's load methods,
// keeps the answer in the caller's variables and checks that it comes on the thread that asked;
// the caller must run frames before reading them.
class AdsServiceTest : public ::testing::Test {
 protected:
  AdsServiceTest() : w(0.1f) {}
  AdsService& Ads() { return *w->GetSystem<AdsService>(); }
  // Loads an interstitial; true once the answer has come.
  template <class Ad, class LoadFn>
  void Load(LoadFn load, std::optional<std::string> id, std::shared_ptr<Ad>& ad, std::optional<LoadAdError>& error, bool& done) {
    (Ads().*load)(id, AdRequest{}, [&, game = std::this_thread::get_id()](std::shared_ptr<Ad> a, std::optional<LoadAdError> e) {
      EXPECT_EQ(std::this_thread::get_id(), game);
      ad = std::move(a);
      error = std::move(e);
      done = true;
    });
  }
  TestWorld w;
};

// Runs each case in a fresh world and counts frames until the answer, so both the result and its
// delay are checked.
TEST_F(AdsServiceTest, LoadsAnswerAfterTheirLatencyByFillMode) {
  struct Case {
    FillMode mode;
    std::optional<std::string> id;
    bool initialise;
    double latency;
    std::string error;  // empty: an ad
  };
  // An empty id is answered with an error after the usual fill latency, while a service that was
  // not initialised answers without any latency.
  for (const Case& c : std::vector<Case>{{FillMode::Fill, "unit", true, AdsService::kFillLatency, ""},
                                         {FillMode::NoFill, "unit", true, AdsService::kFillLatency, "No fill."},
                                         {FillMode::Slow, "unit", true, AdsService::kSlowLatency, ""},
                                         {FillMode::Fill, "", true, AdsService::kFillLatency, "Invalid request: the ad unit id is empty."},
                                         {FillMode::Fill, "unit", false, 0.0, "The ads service has not been initialised."}}) {
    // A new world per case keeps the fill mode and the initialisation of one case out of the next;
    // the last case needs a service on which Initialize was not called.
    TestWorld fresh(0.1f);
    auto& ads = *fresh->GetSystem<AdsService>();
    ads.SetFillMode(c.mode);
    if (c.initialise) ads.Initialize(nullptr);
    bool done = false;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<LoadAdError> error;
    ads.LoadInterstitial(c.id, AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError> e) {
      ad = std::move(a);
      error = std::move(e);
      done = true;
    });
    // The loop gives up after 200 frames, 20 s of game time, so a lost answer fails the test
    // instead of hanging it.
    int frames = 0;
    while (!done && frames < 200) fresh.Frames(1), ++frames;
    ASSERT_TRUE(done) << FillModeName(c.mode);
    // Reported in the frame after the one whose time it came due in.
    EXPECT_NEAR(frames * 0.1, c.latency + 0.2, 0.101) << FillModeName(c.mode);
    if (c.error.empty()) {
      ASSERT_TRUE(ad);
      EXPECT_FALSE(error);
      EXPECT_TRUE(ad->CanShowAd());
      EXPECT_NE(ad->GetResponseInfo()->ToString().find("unit"), std::string::npos);
    } else {
      EXPECT_FALSE(ad);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, c.error);
    }
  }
  // A missing id throws from the call itself, unlike the empty id above, which is reported through
  // the callback. The fixture's service has not been initialised here, and the throw comes all the
  // same.
  EXPECT_THROW(Ads().LoadRewarded(std::nullopt, AdRequest{}, nullptr), std::invalid_argument);
}

// Records the ad's events as text in one list, so their order can be compared as well as their
// presence.
TEST_F(AdsServiceTest, AShownRewardedAdCoversTheGameForItsLengthThenRewardsAndClosesByItself) {
  Ads().Initialize(nullptr);
  bool done = false;
  std::shared_ptr<RewardedAd> ad;
  std::optional<LoadAdError> error;
  Load(&AdsService::LoadRewarded, std::string("r"), ad, error, done);
  w.Seconds(1.0f);
  ASSERT_TRUE(ad);
  std::vector<std::string> heard;
  const auto game = std::this_thread::get_id();
  // The returned handler takes any arguments, so it fits events with different signatures. It
  // copies what, because that parameter is gone once note returns, while heard and game live as
  // long as the test.
  auto note = [&](std::string what) {
    return [&, what](auto&&...) {
      EXPECT_EQ(std::this_thread::get_id(), game) << what;
      heard.push_back(what);
    };
  };
  ad->OnAdFullScreenContentOpened += note("opened");
  ad->OnAdImpressionRecorded += note("impression");
  ad->OnAdPaid += [&](const AdValue& v) { heard.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
  ad->OnAdFullScreenContentClosed += note("closed");
  ad->OnAdFullScreenContentFailed += [&](const AdError& e) { heard.push_back("failed " + e.message); };
  ad->Show([&](const Reward& r) { heard.push_back("reward " + r.type); });
  // The ad is used up as soon as Show is called, before any frame has run.
  EXPECT_FALSE(ad->CanShowAd());
  const double clock = w->Clock();
  w.Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 4000 USD"}));
  // With the two frames above this makes 9.7 s, still within the ad; the 0.7 s further down brings
  // it to 10.4 s, past its end.
  w.Seconds(9.5f);
  EXPECT_EQ(w->Clock(), clock);  // the game stood still beneath the ad
  ASSERT_TRUE(Ads().FullScreen());
  w.Seconds(0.7f);
  EXPECT_FALSE(Ads().FullScreen());
  EXPECT_EQ(heard.size(), 5u);
  // The reward has to come before the close, so a listener to the close can rely on it having been
  // granted.
  EXPECT_EQ(heard[3], "reward Reward");
  EXPECT_EQ(heard[4], "closed");
  EXPECT_FALSE(w->Covered());

  // A second Show does not throw; it reports through the failed event.
  ad->Show(nullptr);  // once only
  w.Frames(2);
  EXPECT_EQ(heard.back(), "failed The ad has already been shown.");
  // The game clock, frozen under the ad, moves again once the ad has closed.
  EXPECT_GT(w->Clock(), clock);
}

// Loads two banners and hides one before its answer, to separate being loaded from being on
// screen.
TEST_F(AdsServiceTest, BannersComeOnScreenWhenLoadedUnlessHidden) {
  Ads().Initialize(nullptr);
  auto top = Ads().CreateBannerView(std::string("b"), AdSize::Banner(), AdPosition::TopRight);
  auto rect = Ads().CreateBannerView(std::string("b"), AdSize::MediumRectangle(), AdPosition::BottomRight);
  AdRequest request;
  top->LoadAd(request);
  request.extras["collapsible"] = "bottom";  // after the load call: not part of that load
  rect->LoadAd(request);
  rect->Hide();
  EXPECT_TRUE(Ads().BannersOnScreen().empty());
  w.Seconds(1.0f);
  // The rectangle has had the same second to load, but its earlier Hide still holds when the
  // answer comes.
  ASSERT_EQ(Ads().BannersOnScreen().size(), 1u);
  EXPECT_EQ(Ads().BannersOnScreen()[0], top);
  EXPECT_TRUE(top->LoadedRequest().extras.empty());
  rect->Show();
  // No frame runs between Show and this check: a loaded banner appears at once, and Destroy below
  // takes one away just as directly.
  EXPECT_EQ(Ads().BannersOnScreen().size(), 2u);
  top->Destroy();
  EXPECT_EQ(Ads().BannersOnScreen().size(), 1u);
}

// Sends pause and resume through the runtime and expects one report for each, in that order.
TEST_F(AdsServiceTest, TheApplicationStateNotifierReportsPauseAndResume) {
  std::vector<AppState> heard;
  const int id = Ads().SubscribeAppState([&](AppState s) { heard.push_back(s); });
  w->SendAppPause(true);
  // Frames are run after each change so that its report can reach the listener.
  w.Frames(2);
  w->SendAppPause(false);
  w.Frames(2);
  EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
  Ads().UnsubscribeAppState(id);
  w->SendAppPause(true);
  w.Frames(2);
  // The count stays at 2 although the app was paused again, so the id returned by the subscription
  // did end it.
  EXPECT_EQ(heard.size(), 2u);
}

// Copies names and states out inside the callback and compares them as a list, so an adapter that
// is extra, absent or in another order fails the test.
TEST_F(AdsServiceTest, InitialisationReportsEveryAdapter) {
  std::vector<std::pair<std::string, int>> adapters;
  Ads().Initialize([&](const InitializationStatus& s) {
    for (const auto& [name, status] : s.adapters) adapters.emplace_back(name, status.initializationState);
  });
  w.Seconds(0.5f);
  EXPECT_EQ(adapters, (std::vector<std::pair<std::string, int>>{{"pestcontrol.standin.DirectAdapter", 1},
                                                                {"pestcontrol.standin.MediationAdapter", 1}}));
}

}  // namespace
}  // namespace pc::test
