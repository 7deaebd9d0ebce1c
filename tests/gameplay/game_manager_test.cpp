// The gameplay controller on the real "GamePlay" scene: reveals, notices, pause, the win path
// with its progress rule, and leaving the level.
#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

constexpr const char* kDialogue = "/Canvas/ObjectivePanel/Content/Dialogue";
constexpr const char* kClose = "/Canvas/ObjectivePanel/Content/Close";

class GameManagerTest : public ::testing::Test {
 protected:
  GameScene g{"GamePlay"};
  std::string Dialogue() { return g.Get<Text>(kDialogue).GetText(); }
  bool CloseUsable() { return g.Get<Button>(kClose).interactable; }
};

TEST_F(GameManagerTest, TheSceneStartsTheStoredActivityWithItsMusicAndObjective) {
  g.Frames(1);
  EXPECT_TRUE(g.Active("/Activities/Activity0"));
  EXPECT_FALSE(g.Active("/Activities/Activity1"));
  EXPECT_TRUE(g.Get<AudioSource>("/GameManager").IsPlaying());
  EXPECT_TRUE(g.Active("/Canvas/ObjectivePanel"));
  EXPECT_TRUE(g.Active("/Canvas/ObjectivePanel/Content/Objectives/Objective0"));
  EXPECT_FALSE(g.Active("/Canvas/ObjectivePanel/Content/Objectives/Objective1"));
  EXPECT_FALSE(g.Active("/Canvas/Controls"));
  EXPECT_FALSE(CloseUsable());
  EXPECT_EQ(GameManager::instance.Get(), &g.Get<GameManager>("/GameManager"));
}

TEST_F(GameManagerTest, TheObjectiveRevealsLetterByLetterAndThenFreesTheCloseButton) {
  g.Seconds(0.6f);  // the activity has started its own reveal; a newer one takes the label over
  EXPECT_EQ(g.Run("call @GameManager ShowObjective 0123456789"), "ok");
  g.Frames(99);
  EXPECT_EQ(Dialogue(), "");
  g.Frames(1);  // 1 s
  EXPECT_EQ(Dialogue(), "0");
  g.Frames(36);  // 1.36 s: the last letter
  EXPECT_EQ(Dialogue(), "0123456789");
  EXPECT_FALSE(CloseUsable());
  g.Frames(4);  // 1.4 s
  EXPECT_TRUE(CloseUsable());
  g.Seconds(5);
  EXPECT_EQ(Dialogue(), "0123456789");  // the replaced reveal never writes again

  EXPECT_EQ(g.Run("tap " + std::string(kClose)), "ok");
  EXPECT_FALSE(g.Active("/Canvas/ObjectivePanel"));
  EXPECT_TRUE(g.Active("/Canvas/Controls"));
  EXPECT_EQ(g.Run("get @LevelTimerManager timerRunning"), "true");
}

TEST_F(GameManagerTest, ANoticeHidesThreeSecondsAfterItsLastLetter) {
  g.Frames(1);
  g.Run("call @GameManager SetNotify Battery Empty! Recharge Required.");  // 33 characters
  EXPECT_TRUE(g.Active("/Canvas/NotifyPanel"));
  EXPECT_EQ(g.Run("text /Canvas/NotifyPanel/NotifyText"), "B");
  g.Frames(398);
  EXPECT_EQ(g.Run("text /Canvas/NotifyPanel/NotifyText"), "Battery Empty! Recharge Required.");
  EXPECT_TRUE(g.Active("/Canvas/NotifyPanel"));
  g.Frames(1);  // 3.99 s
  EXPECT_FALSE(g.Active("/Canvas/NotifyPanel"));
}

TEST_F(GameManagerTest, ANewerNoticeReplacesARunningOne) {
  g.Frames(1);
  g.Run("call @GameManager SetNotify first notice");
  g.Seconds(1.0f);
  g.Run("call @GameManager SetNotify second");
  g.Seconds(2.5f);  // the first would have hidden the panel by now
  EXPECT_TRUE(g.Active("/Canvas/NotifyPanel"));
  EXPECT_EQ(g.Run("text /Canvas/NotifyPanel/NotifyText"), "second");
  g.Seconds(1.0f);
  EXPECT_FALSE(g.Active("/Canvas/NotifyPanel"));
}

TEST_F(GameManagerTest, PauseFreezesAfterAMomentAndResumeRestoresEverything) {
  PlayerPrefsManager::SetSoundPref(0.5f);
  g.Frames(1);
  g.Run("call @GameManager ObjectiveOff");
  g.Run("call @GameManager Pause");
  EXPECT_TRUE(g.Active("/Canvas/PausePanel"));
  EXPECT_FALSE(g.Active("/Canvas/Controls"));
  EXPECT_TRUE(g.Get<AudioSource>("/GameManager").IsPaused());
  g.Frames(29);
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  g.Frames(1);  // 0.3 s
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 0.0f);
  EXPECT_FLOAT_EQ(audio::ListenerVolume(), 0.0f);
  const std::string frozen = g.Run("text /Canvas/Hud/TimerText");
  g.Seconds(3);
  EXPECT_EQ(g.Run("text /Canvas/Hud/TimerText"), frozen);

  EXPECT_EQ(g.Run("tap /Canvas/PausePanel/Resume"), "ok");
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  EXPECT_TRUE(g.Active("/Canvas/Controls"));
  EXPECT_FALSE(g.Active("/Canvas/PausePanel"));
  EXPECT_FLOAT_EQ(audio::ListenerVolume(), 0.5f);
  EXPECT_TRUE(g.Get<AudioSource>("/GameManager").IsPlaying());
}

TEST_F(GameManagerTest, AResumeBeforeTheFreezeLeavesTheGameRunning) {
  g.Frames(1);
  g.Run("call @GameManager Pause");
  g.Frames(10);
  g.Run("call @GameManager Resume");
  g.Seconds(1);
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  EXPECT_FALSE(g.Active("/Canvas/PausePanel"));
}

TEST_F(GameManagerTest, MissionCompleteShowsItsPanelASecondLaterAndKeepsTimeRunning) {
  PlayerPrefsManager::SetSoundPref(0.5f);
  g.Frames(1);
  g.Run("call @GameManager MissionComplete 1.0");
  EXPECT_TRUE(g.Get<AudioSource>("/GameManager").IsPaused());
  g.Frames(99);
  EXPECT_FALSE(g.Active("/Canvas/MissionCompletePanel"));
  g.Frames(1);
  EXPECT_TRUE(g.Active("/Canvas/MissionCompletePanel"));
  EXPECT_FALSE(g.Active("/Canvas/Controls"));
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  g.Seconds(2.1f);
  EXPECT_FLOAT_EQ(audio::ListenerVolume(), 0.5f);  // only exactly 0 or 1 is re-applied
}

TEST_F(GameManagerTest, MissionFailedShowsItsPanelAtOnce) {
  g.Frames(1);
  g.Run("call @GameManager ObjectiveOff");
  g.Run("call @GameManager MissionFailed");
  EXPECT_TRUE(g.Active("/Canvas/MissionFailedPanel"));
  EXPECT_FALSE(g.Active("/Canvas/Controls"));
}

TEST_F(GameManagerTest, HomeFromThePausePanelLoadsTheMenuSevenSecondsLater) {
  g.Frames(1);
  g.Run("call @GameManager Pause");
  g.Seconds(0.5f);
  ASSERT_FLOAT_EQ(g.world().TimeScale(), 0.0f);
  EXPECT_EQ(g.Run("tap /Canvas/PausePanel/Home"), "ok");
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  EXPECT_TRUE(g.Active("/Canvas/Loading"));
  g.Frames(699);
  EXPECT_EQ(g.world().SceneName(), "GamePlay");
  g.Frames(1);
  EXPECT_EQ(g.world().SceneName(), "MainMenu");
}

TEST(GameManagerProgress, NextMissionGoesZeroOneTwoThenAnyAndRecordsProgress) {
  // Completing each activity once, then going on, from a fresh install.
  struct Step {
    int activity;
    int unlockedAfter;
    int completedAfter;
  };
  const std::vector<Step> steps = {{0, 1, 1}, {1, 2, 2}, {2, 2, 3}};
  GameScene g("GamePlay", 0);
  for (const Step& s : steps) {
    ASSERT_EQ(PlayerPrefsManager::ActivityPref(), s.activity);
    g.Frames(1);
    EXPECT_TRUE(g.Active("/Activities/Activity" + std::to_string(s.activity)));
    g.Run("call @GameManager MissionComplete 1.0");
    g.Seconds(1.0f);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), s.unlockedAfter);
    EXPECT_EQ(PlayerPrefsManager::ActivityCompletedPref(), s.completedAfter);
    EXPECT_EQ(g.Run("tap /Canvas/MissionCompletePanel/Next"), "ok");
    EXPECT_TRUE(g.Active("/Canvas/LoadingInsideGp"));
    g.Frames(699);
    EXPECT_TRUE(g.Active("/Activities/Activity" + std::to_string(s.activity)));  // not yet reloaded
    g.Frames(1);
    EXPECT_EQ(g.world().SceneName(), "GamePlay");
  }
  const int afterTwo = PlayerPrefsManager::ActivityPref();
  EXPECT_GE(afterTwo, 0);
  EXPECT_LE(afterTwo, 2);
  // Further completions change neither record.
  g.Frames(1);
  g.Run("call @GameManager MissionComplete 0");
  g.Frames(2);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 2);
  EXPECT_EQ(PlayerPrefsManager::ActivityCompletedPref(), 3);
}

}  // namespace
}  // namespace pc::test
