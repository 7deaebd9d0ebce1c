// Many reports of the ads service from several threads while the game runs: every one reaches
// the game thread once, in order per thread, and fires the game's reward there. Run under
// ThreadSanitizer by scripts/tsan-tests.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads/MobileInterstitialAd.h"
#include "ads/MobileRewardedAd.h"
#include "tests/ads/AdsTestSupport.h"

namespace pc::test {
namespace {

class AdsStressTest : public AdsWorld {};

TEST_F(AdsStressTest, AHundredThousandReportsFromFourThreadsAllReachTheGameThread) {
  constexpr int kThreads = 4, kPerThread = 25000;
  StartAllOn(R"(, {"name": "Rewarded", "active": false, "components": [{"type": "MobileRewardedAd"}]})");
  On("/Rewarded");
  w.Seconds(1.0f);
  auto& rewarded = *w->FindOne<MobileRewardedAd>();
  rewarded.ShowRewardedAd();
  ASSERT_TRUE(Ads().FullScreen());
  auto ad = std::dynamic_pointer_cast<ads::RewardedAd>(Ads().FullScreen()->ad);
  const auto game = std::this_thread::get_id();
  int rewards = 0;  // game thread only
  bool offThread = false;
  rewarded.RewardAfterAd.AddListener([&] {
    ++rewards;
    offThread |= std::this_thread::get_id() != game;
  });
  // Watched to its end meanwhile, the ad brings its own reward too, just before it closes.
  bool watched = false;
  ad->OnAdFullScreenContentClosed += [&] { watched = true; };
  std::vector<int> lastSeen(kThreads, -1);
  bool outOfOrder = false;

  ads::AdsService& service = Ads();  // looked up here: the world's lookups are the game thread's
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        service.Report([&, t, i, ad] {
          outOfOrder |= lastSeen[t] != i - 1;
          lastSeen[t] = i;
          ad->GrantReward({"Reward", 1.0});
        });
      --running;
    });
  // The game goes on meanwhile: frames, the interstitial shown and reloaded, banners toggled.
  // At most half the rewarded ad's length in frames (60 a second), so that on a slow machine the
  // ad is still showing when the last reports are drained; whatever is left waits for the join.
  auto* interstitial = w->FindOne<MobileInterstitialAd>();
  const int kMaxFrames = static_cast<int>(ads::AdsService::TimingOf(ads::AdFormat::Rewarded).length * 30);
  for (int frame = 0; (running > 0 && frame < kMaxFrames) || frame < 20; ++frame) {
    w.Frames(1);
    if (frame % 7 == 0 && interstitial) interstitial->ShowAd();
  }
  for (auto& t : threads) t.join();
  w.Frames(2);
  log::TakeLines();
  EXPECT_EQ(rewards, kThreads * kPerThread + (watched ? 1 : 0));
  EXPECT_FALSE(offThread);
  EXPECT_FALSE(outOfOrder);
}

}  // namespace
}  // namespace pc::test
