// The ads in the real scenes: started in the start-up scene, the rectangle banner over every
// scene change, the interstitial in the gameplay scene's change, and a rewarded ad that really
// grants its reward.
#include <gtest/gtest.h>

#include "gameplay/LevelTimerManager.h"
#include "platform/ui/Button.h"
#include "tests/ads/AdsTestSupport.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

class AdsContentTest : public ::testing::Test {
 protected:
  AdsContentTest() {
    ResetAdsRun();
    g.Run("net on");
    g.Seconds(6.6f);  // start-up scene, splash, main menu
  }
  ~AdsContentTest() override { ResetAdsRun(); }
  std::string Banners() { return g.Run("ads banners"); }
  GameScene g{"Startup", 0, 0.05f};
};

TEST_F(AdsContentTest, TheStartUpSceneStartsTheServiceAndTheMenuCoversItsSceneChangeWithTheRectangle) {
  EXPECT_EQ(g.Run("scene"), "MainMenu");
  EXPECT_TRUE(Ads_SDK_Manage::isAdsInitialize);
  EXPECT_EQ(g.Run("find MobileInterstitialAd"), "/InterstitialAds\nend");
  EXPECT_EQ(Banners(), "320x50 top-right\n320x50 top-left\nend");

  g.Run("call @MainMenu Play");
  g.Frames(1);
  EXPECT_EQ(Banners(), "320x50 top-right\n320x50 top-left\n300x250 bottom-right\nend");
  g.Seconds(6.9f);
  EXPECT_EQ(g.Run("scene"), "MainMenu");
  EXPECT_EQ(Banners(), "320x50 top-right\n320x50 top-left\n300x250 bottom-right\nend");
  EXPECT_EQ(g.Run("ads"), "none");  // the menu's change shows no interstitial
  g.Frames(1);
  EXPECT_EQ(g.Run("scene"), "GamePlay");
  EXPECT_EQ(Banners(), "320x50 top-right\n320x50 top-left\nend");

  // Home from gameplay: the rectangle at once, the interstitial 3 s in; the game stands still
  // while it covers the screen, then the second wait runs out and the menu loads.
  g.Run("call @GameManager Home");
  g.Seconds(2.9f);
  EXPECT_EQ(g.Run("ads"), "none");
  g.Seconds(0.2f);
  EXPECT_EQ(g.Run("ads").rfind("interstitial", 0), 0u);
  g.Seconds(5.0f);  // the ad's length
  EXPECT_EQ(g.Run("ads"), "none");
  EXPECT_EQ(g.Run("scene"), "GamePlay");
  g.Seconds(4.0f);
  EXPECT_EQ(g.Run("scene"), "MainMenu");
  EXPECT_EQ(Banners(), "320x50 top-right\n320x50 top-left\nend");
}

TEST_F(AdsContentTest, TheExtraTimeAndRefillButtonsPlayARewardedAdThatGrantsTheirReward) {
  g.Run("call @MainMenu Play");
  g.Seconds(7.1f);
  ASSERT_EQ(g.Run("scene"), "GamePlay");
  g.Seconds(1.0f);  // the gameplay scene's rewarded ad has loaded
  const float before = std::stof(g.Run("get @LevelTimerManager timeRemaining"));
  g.Get<Button>("/Canvas/Hud/TimerIncreaseBtn").onClick.Fire();
  EXPECT_EQ(g.Run("ads").rfind("rewarded", 0), 0u);
  g.Seconds(10.2f);
  EXPECT_EQ(g.Run("ads"), "none");
  EXPECT_FLOAT_EQ(std::stof(g.Run("get @LevelTimerManager timeRemaining")), before + 30);
  EXPECT_FALSE(g.Active("/Canvas/AdsNotAvailablePanel"));

  // The spray gun's refill button: the next ad refills the tank.
  g.Run("call @GameManager ObjectiveOff");
  g.Seconds(1.0f);
  g.Get<Button>("/Canvas/Controls/ToolUI/SprayRefill").onClick.Fire();
  EXPECT_EQ(g.Run("ads").rfind("rewarded", 0), 0u);
  EXPECT_EQ(g.Run("get /Player/Head/Tools/Spray:SprayTool isRefilling"), "false");
  g.Seconds(10.2f);
  EXPECT_EQ(g.Run("get /Player/Head/Tools/Spray:SprayTool isRefilling"), "true");

  // Offline the panel says so and closes with its button.
  g.Run("net off");
  g.Get<Button>("/Canvas/Hud/TimerIncreaseBtn").onClick.Fire();
  EXPECT_TRUE(g.Active("/Canvas/AdsNotAvailablePanel"));
  EXPECT_NE(g.Run("text /Canvas/AdsNotAvailablePanel/Message").find("No ad is available"), std::string::npos);
  g.Get<Button>("/Canvas/AdsNotAvailablePanel/Close").onClick.Fire();
  EXPECT_FALSE(g.Active("/Canvas/AdsNotAvailablePanel"));
}

}  // namespace
}  // namespace pc::test
