// The kill and clean quotas on the real "GamePlay" scene.
#include <gtest/gtest.h>

#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

std::string Kills(GameScene& g) { return g.Run("text /Canvas/Hud/KillsText"); }
std::string Cleans(GameScene& g) { return g.Run("text /Canvas/Hud/CleanedText"); }

TEST(LevelMission, QuotasFollowTheActivity) {
  // Activity 7 does not exist and gets the quota of activity 0. The expected labels include their
  // exact spacing, which differs between the two counters.
  const std::vector<std::pair<int, std::string>> table = {{0, "10"}, {1, "15"}, {2, "25"}, {7, "10"}};
  for (const auto& [activity, quota] : table) {
    GameScene g("GamePlay", activity);
    g.Frames(1);
    EXPECT_EQ(Kills(g), " Kills:    0 / " + quota) << activity;
    EXPECT_EQ(Cleans(g), "Cleaned: 0 / " + quota) << activity;
  }
}

TEST(LevelMission, TheKillNoticeComesAtTheQuotaAndOnEveryKillAfter) {
  GameScene g("GamePlay", 0);
  g.Frames(1);
  for (int i = 0; i < 9; ++i) g.Run("call @LevelMissionManager PestKilled");
  EXPECT_FALSE(g.Active("/Canvas/NotifyPanel"));
  g.Run("call @LevelMissionManager PestKilled");
  EXPECT_TRUE(g.Active("/Canvas/NotifyPanel"));
  // Five seconds let the first notice finish and hide, so the panel seen after the next kill can
  // only come from that kill.
  g.Seconds(5);
  EXPECT_FALSE(g.Active("/Canvas/NotifyPanel"));
  g.Run("call @LevelMissionManager PestKilled");
  EXPECT_TRUE(g.Active("/Canvas/NotifyPanel"));
  EXPECT_EQ(Kills(g), " Kills:    11 / 10");
  g.Seconds(0.5f);
  // The text is still being revealed after half a second, so just its beginning is compared; rfind
  // with position 0 matches at the start of the string or not at all.
  EXPECT_EQ(g.Run("text /Canvas/NotifyPanel/NotifyText").rfind("All pests", 0), 0u);
}

// Ten cleans meet their quota first, then nine kills and the tenth bring the kills up to theirs.
// Neither completes the level, because completion is decided on a clean: the eleventh one ends it,
// stops the clock at once and brings the panel a second later.
TEST(LevelMission, OnlyACleanAfterTheKillQuotaCompletesAndOnlyOnce) {
  GameScene g("GamePlay", 0);
  g.Frames(1);
  g.Run("call @GameManager ObjectiveOff");
  for (int i = 0; i < 10; ++i) g.Run("call @LevelMissionManager PestCleaned");
  for (int i = 0; i < 9; ++i) g.Run("call @LevelMissionManager PestKilled");
  g.Seconds(2);
  EXPECT_FALSE(g.Active("/Canvas/MissionCompletePanel"));
  g.Run("call @LevelMissionManager PestKilled");  // the quota: still no completion on a kill
  g.Seconds(2);
  EXPECT_FALSE(g.Active("/Canvas/MissionCompletePanel"));
  g.Run("call @LevelMissionManager PestCleaned");
  EXPECT_EQ(g.Run("get @LevelTimerManager levelEnded"), "true");
  EXPECT_EQ(g.Run("get @LevelTimerManager timerRunning"), "false");
  g.Seconds(1);
  EXPECT_TRUE(g.Active("/Canvas/MissionCompletePanel"));
  EXPECT_EQ(g.Run("pref LevelCompleted"), "1");

  // Hides the panel by hand, since a second completion could not be told from the first while it
  // is still open.
  g.Run("call /Canvas/MissionCompletePanel SetActive false");
  g.Run("call @LevelMissionManager PestCleaned");
  g.Seconds(2);
  EXPECT_EQ(Cleans(g), "Cleaned: 12 / 10");
  EXPECT_FALSE(g.Active("/Canvas/MissionCompletePanel"));  // completion happened once
  EXPECT_EQ(g.Run("pref LevelCompleted"), "1");
}

}  // namespace
}  // namespace pc::test
