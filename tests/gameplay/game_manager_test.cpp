// The gameplay controller on the real "GamePlay" scene: reveals, notices, pause, the win path
// with its progress rule, and leaving the level.
#include <gtest/gtest.h>

#include <limits>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

constexpr const char* kDialogue = "/Canvas/ObjectivePanel/Content/Dialogue";
constexpr const char* kClose = "/Canvas/ObjectivePanel/Content/Close";

// GoogleTest builds a new fixture for each test, so each one starts from a freshly loaded scene
// with activity 0 stored. The tests below count on a frame of 0.01 s: 100 frames make one second,
// and an effect due at 1 s must be absent after 99 frames and present after the 100th.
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
  // The static instance must point at the component on the scene's own /GameManager entity, so the
  // addresses are compared, not just checked for null.
  EXPECT_EQ(GameManager::instance.Get(), &g.Get<GameManager>("/GameManager"));
}

// The first letter comes after a wait of 1 s and the others follow 0.04 s apart, so ten letters
// are complete at 1 + 9 × 0.04 = 1.36 s. The Close button stays locked for one more letter step,
// until 1.4 s.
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

  // Closing the objective hands the level to the player: the controls appear and the level clock
  // starts. No frame runs between the tap and the checks, so all of this must happen inside the
  // tap.
  EXPECT_EQ(g.Run("tap " + std::string(kClose)), "ok");
  EXPECT_FALSE(g.Active("/Canvas/ObjectivePanel"));
  EXPECT_TRUE(g.Active("/Canvas/Controls"));
  EXPECT_EQ(g.Run("get @LevelTimerManager timerRunning"), "true");
}

// Unlike the objective, a notice shows its first letter at once. The timing fits 33 letter steps
// of 0.03 s, which is 0.99 s, plus 3 s on screen: the panel is still up after 398 frames and gone
// after 399.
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

// A reveal that advanced byte by byte would cut through the multi-byte characters of UTF-8. Both
// reveals are sampled after each frame, and whatever is shown has to be a prefix of the sentence
// that ends on a character boundary.
TEST_F(GameManagerTest, RevealsNeverShowHalfACharacter) {
  const std::string sentence = "Käfer über 3 °C — fertig";  // two-, and three-byte characters
  const struct {
    std::string command, label;
  } reveals[] = {
      {"call @GameManager ShowObjective ", kDialogue},
      {"call @GameManager SetNotify ", "/Canvas/NotifyPanel/NotifyText"},
  };
  for (const auto& reveal : reveals) {
    SCOPED_TRACE(reveal.command);
    g.Seconds(0.6f);  // after the activity's own objective reveal has begun
    g.Run(reveal.command + sentence);
    std::string shown;
    // The bound of 600 frames, or 6 s, keeps a stuck reveal from looping forever; the 24
    // characters need about 2 s. Running into the bound leaves shown incomplete, which the
    // comparison after the loop reports.
    for (int frame = 0; frame < 600 && shown != sentence; ++frame) {
      g.Frames(1);
      shown = g.Get<Text>(reveal.label).GetText();
      ASSERT_EQ(sentence.compare(0, shown.size(), shown), 0) << shown;
      // A shown prefix ends where a character ends: the next byte is no continuation byte.
      if (shown.size() < sentence.size()) {
        // UTF-8 continuation bytes have the top bits 10, so masking with 0xC0 gives 0x80. For
        // "Kä", stopping after "K" leaves 0xC3 next, which masks to 0xC0 and passes; stopping
        // inside "ä" leaves 0xA4, which masks to 0x80 and fails.
        ASSERT_NE(static_cast<unsigned char>(sentence[shown.size()]) & 0xC0, 0x80) << shown;
      }
    }
    EXPECT_EQ(shown, sentence);
  }
}

// The 12 letters of the first notice would hide the panel at about 0.36 + 3 = 3.36 s, and the
// check comes at 3.5 s. The second notice, started at 1 s, lasts about 0.18 + 3 = 3.18 s, so it is
// still up 2.5 s after its start and gone after 3.5 s. A hide left over from the first notice
// would close the panel too early.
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
  // Half volume differs from the default of 1, so the check after resuming shows that the stored
  // preference came back and not just full volume.
  PlayerPrefsManager::SetSoundPref(0.5f);
  g.Frames(1);
  // With the objective still open the controls are hidden and the level clock stands still anyway,
  // so the checks on both would pass even if Pause did nothing to them.
  g.Run("call @GameManager ObjectiveOff");
  g.Run("call @GameManager Pause");
  EXPECT_TRUE(g.Active("/Canvas/PausePanel"));
  EXPECT_FALSE(g.Active("/Canvas/Controls"));
  EXPECT_TRUE(g.Get<AudioSource>("/GameManager").IsPaused());
  // The panel and the paused music come at once, but time stops only at the 30th frame, 0.3 s
  // after the call.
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

// The resume comes at 0.1 s, while the freeze is still due at 0.3 s. Running on for a second
// passes that moment, so a freeze that Resume failed to cancel would show up as a time scale of 0.
TEST_F(GameManagerTest, AResumeBeforeTheFreezeLeavesTheGameRunning) {
  g.Frames(1);
  g.Run("call @GameManager Pause");
  g.Frames(10);
  g.Run("call @GameManager Resume");
  g.Seconds(1);
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  EXPECT_FALSE(g.Active("/Canvas/PausePanel"));
}

// The argument is the delay of the panel in seconds: with 1.0 it is missing after 99 frames and
// there after 100. The music pauses at once. In contrast to Pause, the time scale stays at 1.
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

// No frame runs between the call and the checks, so a panel opened by a delayed step would fail
// here.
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
  // Time has to be frozen before Home is tapped, or the check that Home sets the scale back to 1
  // would prove nothing.
  ASSERT_FLOAT_EQ(g.world().TimeScale(), 0.0f);
  EXPECT_EQ(g.Run("tap /Canvas/PausePanel/Home"), "ok");
  EXPECT_FLOAT_EQ(g.world().TimeScale(), 1.0f);
  EXPECT_TRUE(g.Active("/Canvas/Loading"));
  // The load is due after 7 s, or 700 frames: the old scene is still there at frame 699 and the
  // menu has replaced it one frame later.
  g.Frames(699);
  EXPECT_EQ(g.world().SceneName(), "GamePlay");
  g.Frames(1);
  EXPECT_EQ(g.world().SceneName(), "MainMenu");
}

TEST_F(GameManagerTest, OnceASceneChangeHasBegunPauseAndResumeNoLongerActAndTheLoadCompletes) {
  // Escape on the loading panel, pressed any number of times, neither resumes nor freezes.
  const std::vector<std::pair<const char*, const char*>> leaving = {
      {"/Canvas/PausePanel/Restart", "GamePlay"}, {"/Canvas/PausePanel/Home", "MainMenu"}};
  for (const auto& [button, scene] : leaving) {
    SCOPED_TRACE(button);
    GameScene h("GamePlay");
    h.Frames(1);
    h.Run("call @GameManager Pause");
    h.Seconds(0.5f);
    ASSERT_EQ(h.Run(std::string("tap ") + button), "ok");
    // Four rounds of 0.51 s take about 2 s, well inside the 7 s before the load, so every key
    // press and direct call lands while the change is pending. A time scale of 1 then shows that
    // nothing froze the game, and hidden controls show that nothing resumed it.
    for (int i = 0; i < 4; ++i) {
      h.Run("key Escape down");
      h.Frames(1);
      h.Run("key Escape up");
      h.Seconds(0.5f);
      h.Run("call @GameManager Resume");
      h.Run("call @GameManager GamePause");
    }
    EXPECT_FLOAT_EQ(h.world().TimeScale(), 1.0f);
    EXPECT_FALSE(h.Active("/Canvas/Controls"));
    h.Seconds(7.0f);
    h.Frames(2);
    EXPECT_EQ(h.world().SceneName(), scene);
  }
}

// The controller keeps its own look angles, and the body's rotation is expected to agree with
// them. Turning just the transform would leave the old heading in the controller, and the next
// look input would swing the player back to it. The test therefore checks the angles right after
// the move and again after a small look.
TEST_F(GameManagerTest, MovingThePlayerTurnsTheControllersHeadingSoLookingOnKeepsIt) {
  g.Seconds(1);
  Entity& spot = g.w.Create("Spot");
  spot.GetTransform().SetPositionAndRotation({2, 0, -3}, pc::EulerDegrees({0, 90, 0}));
  g.Get<GameManager>("/GameManager").SetPlayerPositionAndRotation(&spot.GetTransform());
  auto& controller = g.Get<FirstPersonController>("/Player");
  EXPECT_NEAR(controller.LookAngles().yaw, 90.0f, 0.01f);
  g.Run("look 1 0");
  g.Frames(2);
  // One pixel of look turns a fraction of a degree from the new heading, not back to the old one.
  EXPECT_NEAR(controller.LookAngles().yaw, 90.0f, 1.0f);
  EXPECT_NEAR(YawOf(g.At("/Player").GetTransform().Rotation()), controller.LookAngles().yaw, 0.01f);
}

// Each pass completes one activity, taps Next and waits out the 7 s reload, so the following pass
// starts from the preferences that this one stored.
TEST(GameManagerProgress, NextMissionGoesZeroOneTwoThenAnyAndRecordsProgress) {
  // Completing each activity once, then going on, from a fresh install.
  struct Step {
    int activity;
    // The unlocked value is an activity index and stops at 2, the last one, while the completed
    // value is a count and reaches 3. Finishing activity 2 therefore moves just the count.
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
  // After the last activity Next may pick any of the three, so the test accepts the range 0 to 2
  // instead of one value.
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

TEST(GameManagerProgress, AStoredActivityOutsideTheThreeIsResetToTheFirstWithAWarning) {
  // The values are the first index past the end, one further out, one just below zero and the
  // smallest integer.
  for (const int stored : {3, 7, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(stored);
    // Empties the log of earlier lines, so that a warning from the previous value cannot satisfy
    // the check below.
    log::TakeLines();
    GameScene g("GamePlay", stored);
    g.Seconds(1);
    EXPECT_TRUE(g.Active("/Activities/Activity0"));
    EXPECT_TRUE(g.Active("/Canvas/ObjectivePanel/Content/Objectives/Objective0"));
    // An unknown activity has a limit of 420 s, which would read 07:00. Seeing 04:00 shows that
    // the stored value was reset before the timer took its limit from it.
    EXPECT_EQ(g.Run("text /Canvas/Hud/TimerText"), "04:00");
    EXPECT_EQ(g.Run("get @LevelMissionManager requiredKills"), "10");
    EXPECT_EQ(g.Run("pref Activity"), "0");
    bool warned = false;
    for (const auto& line : log::TakeLines())
      warned = warned || (line.level == log::Level::Warning && line.text.find("\"Activity\"") != std::string::npos);
    EXPECT_TRUE(warned);
  }
}

// Adding one to the largest int32_t would overflow, which is undefined for signed integers in C++,
// so a completion at that value has to leave the count as it is.
TEST(GameManagerProgress, TheCompletionCountStopsAtItsLargestValue) {
  GameScene g("GamePlay", 2);
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  PlayerPrefsManager::SetUnlockedActivityPref(kMax);
  PlayerPrefsManager::SetActivityCompletedPref(kMax);
  g.Frames(1);
  g.Run("call @GameManager MissionComplete 0");
  g.Frames(2);
  EXPECT_EQ(PlayerPrefsManager::ActivityCompletedPref(), kMax);
}

}  // namespace
}  // namespace pc::test
