#pragma once
// The level clock: counts the activity's time limit down once the objective is closed, offers
// extra time in the last 30 seconds, and opens a short revive countdown when time runs out.
#include <string>
#include <utility>

#include "platform/core/Reflection.h"

namespace pc {
class Text;
}

class LevelTimerManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<LevelTimerManager>& t);
  static constexpr float kExtraTimeThreshold = 30.0f;
  static constexpr float kExtraTime = 30.0f;
  static constexpr float kTimeAfterRevive = 60.0f;

  // The limit of an activity: 240, 360, 600 s, and 420 s for any other value.
  static float TimeLimitFor(int activity);
  // "mm:ss" with both parts taken downward.
  static std::string FormatTime(float seconds);
  // The whole minutes and seconds FormatTime shows.
  static std::pair<int, int> ShownTime(float seconds);

  void StartTimer();
  void StopTimer();
  void CompleteLevel();
  void AddRewardedTime();
  void OnReviveAdWatched();

  float levelTimeLimit = 60;
  pc::Ref<pc::Text> timerText;
  pc::Ref<pc::Entity> timerIncreaseBtn;
  pc::Ref<pc::Entity> revivePanel;
  pc::Ref<pc::Text> reviveCountdownText;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void SetupTimerByLevel();
  void UpdateTimerUI();
  void StartReviveCountdown();
  void CountdownStep();
  void ReviveStep();
  void Show(const pc::Ref<pc::Entity>& e, bool visible);

  float timeRemaining = 0;
  bool timerRunning = false;
  bool levelEnded = false;
  bool isReviveCountdownRunning = false;
  float reviveTime = 6;
  float reviveCountdown = 0;
  bool missionFailed = false;  // the revive countdown ran out
  std::pair<int, int> shownTime{-1, -1};  // minutes and seconds of the text last put on the label
  std::string shownText;
};
