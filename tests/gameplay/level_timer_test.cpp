// The level clock and the revive countdown on the real "GamePlay" scene.
#include <gtest/gtest.h>

#include "gameplay/LevelTimerManager.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

// Minutes and seconds are cut, not rounded, so 59.9 s reads 00:59 and 0.4 s already reads 00:00.
// An activity outside 0 to 2 gets a limit of 420 s.
TEST(LevelTimerFormat, BothPartsAreTakenDownward) {
  const std::vector<std::pair<float, std::string>> table = {
      {240, "04:00"}, {360, "06:00"}, {600, "10:00"}, {59.9f, "00:59"}, {0.4f, "00:00"}, {0, "00:00"}, {42, "00:42"}};
  for (const auto& [seconds, shown] : table) EXPECT_EQ(LevelTimerManager::FormatTime(seconds), shown) << seconds;
  const std::vector<std::pair<int, float>> limits = {{0, 240}, {1, 360}, {2, 600}, {3, 420}, {-1, 420}};
  for (const auto& [activity, limit] : limits) EXPECT_EQ(LevelTimerManager::TimeLimitFor(activity), limit);
}

class LevelTimerTest : public ::testing::Test {
 protected:
  std::string Timer() { return g.Run("text /Canvas/Hud/TimerText"); }
  std::string Get(const std::string& field) { return g.Run("get @LevelTimerManager " + field); }
  // Runs the clock down until at most `left` seconds remain (frame by frame near the end, as
  // the remaining time drifts a little from the game clock over minutes of float steps).
  void RunDownTo(float left) {
    g.Run("call @LevelTimerManager StartTimer");
    // Covers most of the way in one go but stops a second early, leaving the loop to approach the
    // target without running far past it.
    g.Seconds(std::stof(Get("timeRemaining")) - left - 1);
    while (std::stof(Get("timeRemaining")) > left) g.Frames(1);
  }
  // Activity 1 gives the clock 360 s to start with.
  GameScene g{"GamePlay", 1};
};

TEST_F(LevelTimerTest, StandsStillUntilTheObjectiveCloses) {
  g.Frames(1);
  EXPECT_EQ(Timer(), "06:00");
  g.Seconds(5);
  EXPECT_EQ(Timer(), "06:00");
  g.Run("call @GameManager ObjectiveOff");  // the timer step
  // 360 − 1.5 = 358.5 s, which is cut to 05:58.
  g.Seconds(1.5f);
  EXPECT_EQ(Timer(), "05:58");
}

// The button appears once 30 s or less remain. Adding 30 s to about 12.5 s gives 42.5 s, shown as
// 00:42, and hides it again. Twelve seconds later about 30.5 s are left and it is still hidden;
// another half second reaches the threshold and it returns.
TEST_F(LevelTimerTest, ExtraTimeShowsAtThirtySecondsAndAddsThirty) {
  g.Frames(1);
  RunDownTo(30.02f);
  EXPECT_FALSE(g.Active("/Canvas/Hud/TimerIncreaseBtn"));
  RunDownTo(30.0f);
  EXPECT_TRUE(g.Active("/Canvas/Hud/TimerIncreaseBtn"));
  RunDownTo(12.5f);  // 12 s left
  g.Run("call @LevelTimerManager AddRewardedTime");
  EXPECT_EQ(Timer(), "00:42");
  EXPECT_FALSE(g.Active("/Canvas/Hud/TimerIncreaseBtn"));
  g.Seconds(12.0f);
  EXPECT_FALSE(g.Active("/Canvas/Hud/TimerIncreaseBtn"));
  g.Seconds(0.5f);
  EXPECT_TRUE(g.Active("/Canvas/Hud/TimerIncreaseBtn"));
}

// The countdown lasts 6 s: the level has not failed at 5.9 s, and at 6 s the failed panel takes
// the place of the revive panel.
TEST_F(LevelTimerTest, RunningOutOpensTheReviveCountdownAndFailsSixSecondsLater) {
  g.Frames(1);
  RunDownTo(0.0f);
  EXPECT_EQ(Timer(), "00:00");
  EXPECT_TRUE(g.Active("/Canvas/RevivePanel"));
  EXPECT_EQ(g.Run("text /Canvas/RevivePanel/ReviveCountdownText"), "6");
  g.Seconds(5.9f);
  EXPECT_FALSE(g.Active("/Canvas/MissionFailedPanel"));
  g.Seconds(0.1f);
  EXPECT_FALSE(g.Active("/Canvas/RevivePanel"));
  EXPECT_TRUE(g.Active("/Canvas/MissionFailedPanel"));
}

// Extra time during the countdown raises the clock from 0 to 30 s but neither starts it nor stops
// the countdown. The revive then sets the clock to 60 s instead of adding to those 30. Ten more
// seconds pass the point where the countdown would have failed the level.
TEST_F(LevelTimerTest, AReviveGivesAMinuteAndExtraTimeDuringTheCountdownOnlyAddsToTheClock) {
  g.Frames(1);
  RunDownTo(0.0f);
  g.Seconds(2);
  g.Run("call @LevelTimerManager AddRewardedTime");
  EXPECT_EQ(Timer(), "00:30");
  EXPECT_EQ(Get("timerRunning"), "false");
  EXPECT_EQ(Get("isReviveCountdownRunning"), "true");
  g.Run("call @LevelTimerManager OnReviveAdWatched");
  EXPECT_EQ(Timer(), "01:00");
  EXPECT_FALSE(g.Active("/Canvas/RevivePanel"));
  g.Seconds(10);
  EXPECT_EQ(Timer(), "00:50");
  EXPECT_FALSE(g.Active("/Canvas/MissionFailedPanel"));
}

TEST_F(LevelTimerTest, CompletingDuringTheReviveCountdownWinsAndNothingFailsItLater) {
  g.Frames(1);
  RunDownTo(0.0f);
  g.Seconds(3);
  ASSERT_TRUE(g.Active("/Canvas/RevivePanel"));
  g.Run("call @LevelTimerManager CompleteLevel");
  g.Run("call @GameManager MissionComplete 1.0");
  EXPECT_FALSE(g.Active("/Canvas/RevivePanel"));
  // Three seconds of the countdown were left, so ten seconds cover both its end and the one-second
  // delay of the complete panel.
  g.Seconds(10);
  EXPECT_TRUE(g.Active("/Canvas/MissionCompletePanel"));
  EXPECT_FALSE(g.Active("/Canvas/MissionFailedPanel"));
  // A failure reported anyway leaves the won level alone.
  g.Run("call @GameManager MissionFailed");
  EXPECT_FALSE(g.Active("/Canvas/MissionFailedPanel"));
}

// The failure at 6 s is final: a reward arriving at 6.1 s must not refill or restart the clock.
TEST_F(LevelTimerTest, AReviveRewardAfterTheMissionFailedDoesNothing) {
  g.Frames(1);
  RunDownTo(0.0f);
  g.Seconds(6.1f);
  ASSERT_TRUE(g.Active("/Canvas/MissionFailedPanel"));
  g.Run("call @LevelTimerManager OnReviveAdWatched");
  EXPECT_EQ(Timer(), "00:00");
  EXPECT_EQ(Get("timerRunning"), "false");
  g.Seconds(2);
  EXPECT_EQ(Timer(), "00:00");
  EXPECT_TRUE(g.Active("/Canvas/MissionFailedPanel"));
}

TEST_F(LevelTimerTest, AfterCompletionExtraTimeDoesNothing) {
  g.Frames(1);
  RunDownTo(100);
  g.Run("call @LevelTimerManager CompleteLevel");
  // The run-down ends at or slightly below 100 s, so the text is captured here instead of being
  // written out as a constant.
  const std::string stopped = Timer();
  g.Run("call @LevelTimerManager AddRewardedTime");
  g.Seconds(2);
  EXPECT_EQ(Timer(), stopped);
}

}  // namespace
}  // namespace pc::test
