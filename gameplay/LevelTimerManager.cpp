/*
 * Runs the level clock as a set of states held in a few flags. OnStart loads the activity's limit
 * and leaves the clock stopped until StartTimer; OnFrame then counts it down and, at zero, turns
 * to the revive countdown. From there OnReviveAdWatched sets the clock going again, CompleteLevel
 * closes the level as won, or the countdown runs out and GameManager::MissionFailed is called.
 */
#include "gameplay/LevelTimerManager.h"

#include <cmath>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

void LevelTimerManager::Describe(pc::TypeBuilder<LevelTimerManager>& t) {
  t.Field("levelTimeLimit", &LevelTimerManager::levelTimeLimit)
      .Field("timerText", &LevelTimerManager::timerText)
      .Field("timerIncreaseBtn", &LevelTimerManager::timerIncreaseBtn)
      .Field("revivePanel", &LevelTimerManager::revivePanel)
      .Field("reviveCountdownText", &LevelTimerManager::reviveCountdownText)
      .Private("timeRemaining", &LevelTimerManager::timeRemaining)
      .Private("timerRunning", &LevelTimerManager::timerRunning)
      .Private("levelEnded", &LevelTimerManager::levelEnded)
      .Private("isReviveCountdownRunning", &LevelTimerManager::isReviveCountdownRunning)
      .Private("reviveTime", &LevelTimerManager::reviveTime)
      .Private("reviveCountdown", &LevelTimerManager::reviveCountdown)
      .Private("missionFailed", &LevelTimerManager::missionFailed)
      .Op("StartTimer", &LevelTimerManager::StartTimer)
      .Op("StopTimer", &LevelTimerManager::StopTimer)
      .Op("CompleteLevel", &LevelTimerManager::CompleteLevel)
      .Op("AddRewardedTime", &LevelTimerManager::AddRewardedTime)
      .Op("OnReviveAdWatched", &LevelTimerManager::OnReviveAdWatched);
}

float LevelTimerManager::TimeLimitFor(int activity) {
  switch (activity) {
    case 0: return 240;
    case 1: return 360;
    case 2: return 600;
    default: return 420;
  }
}

std::string LevelTimerManager::FormatTime(float seconds) {
  const auto [minutes, rest] = ShownTime(seconds);
  return fmt::format("{:02}:{:02}", minutes, rest);
}

std::pair<int, int> LevelTimerManager::ShownTime(float seconds) {
  // Both parts are rounded down, so the seconds never reach 60: 125.7 gives 2 and 5, shown as
  // 02:05, and 359.5 gives 05:59 rather than 05:60.
  return {static_cast<int>(std::floor(seconds / 60.0f)), static_cast<int>(std::floor(std::fmod(seconds, 60.0f)))};
}

// ---------------------------------------------------------------- run points

void LevelTimerManager::OnStart() { SetupTimerByLevel(); }

void LevelTimerManager::OnFrame() {
  // Runs before ReviveStep, so a revive countdown opened by the clock reaching zero already loses
  // its first frame time in the same frame.
  CountdownStep();
  ReviveStep();
}

// ---------------------------------------------------------------- public operations

void LevelTimerManager::StartTimer() { timerRunning = true; }

// Keeps timeRemaining, so a later StartTimer goes on from the same moment. A running revive
// countdown is not affected.
void LevelTimerManager::StopTimer() { timerRunning = false; }

void LevelTimerManager::CompleteLevel() {
  timerRunning = false;
  // Keeps CountdownStep from running even if StartTimer is called later, and turns away late
  // rewards in AddRewardedTime and OnReviveAdWatched.
  levelEnded = true;
  Show(timerIncreaseBtn, false);
  // Completed in the last seconds of the revive countdown: the level is won, not failed.
  if (isReviveCountdownRunning) {
    isReviveCountdownRunning = false;
    Show(revivePanel, false);
  }
}

void LevelTimerManager::AddRewardedTime() {
  if (levelEnded) return;
  // Added to what is left: a reward at 12 seconds gives 42. The button is then hidden, and
  // CountdownStep brings it back once the clock is down to 30 again.
  timeRemaining += kExtraTime;
  UpdateTimerUI();
  Show(timerIncreaseBtn, false);
}

void LevelTimerManager::OnReviveAdWatched() {
  // A reward that arrives after the level has ended, either way, has nothing left to revive.
  if (levelEnded || missionFailed) return;
  isReviveCountdownRunning = false;
  Show(revivePanel, false);
  // Set, not added: the revived clock starts from a full 60 seconds whatever it held before.
  timeRemaining = kTimeAfterRevive;
  timerRunning = true;
  UpdateTimerUI();
}

// ---------------------------------------------------------------- private

void LevelTimerManager::SetupTimerByLevel() {
  // Overwrites whatever levelTimeLimit held before the start; the stored activity alone decides
  // the limit.
  levelTimeLimit = timeRemaining = TimeLimitFor(PlayerPrefsManager::ActivityPref());
  timerRunning = false;
  levelEnded = false;
  missionFailed = false;
  UpdateTimerUI();
  Show(timerIncreaseBtn, false);
  Show(revivePanel, false);
}

void LevelTimerManager::UpdateTimerUI() {
  pc::Text* t = timerText.Get();
  if (!t) return;
  // The clock shows whole seconds, so its text is formatted anew once a second, not every frame.
  const std::pair<int, int> shown = ShownTime(timeRemaining);
  // The label's own text is compared too, so the time is written again if something else has
  // changed the label in the meantime.
  if (shown == shownTime && t->GetText() == shownText) return;
  shownTime = shown;
  shownText = FormatTime(timeRemaining);
  t->SetText(shownText);
}

void LevelTimerManager::CountdownStep() {
  if (levelEnded || !timerRunning) return;
  timeRemaining -= GetWorld().DeltaTime();
  UpdateTimerUI();
  Show(timerIncreaseBtn, timeRemaining <= kExtraTimeThreshold);
  if (timeRemaining <= 0) {
    // The last frame usually overshoots, for example 0.010 - 0.016 = -0.006; the clock is set back
    // to zero and redrawn so that it rests on 00:00.
    timeRemaining = 0;
    UpdateTimerUI();
    // Cleared before the revive countdown opens, so this branch is not entered again on the next
    // frame.
    timerRunning = false;
    StartReviveCountdown();
  }
}

void LevelTimerManager::ReviveStep() {
  if (!isReviveCountdownRunning) return;
  reviveCountdown -= GetWorld().DeltaTime();
  // Rounded up, so the player sees 6 for 5.98 and 1 for 0.2, and 0 appears only when the countdown
  // is over.
  if (pc::Text* t = reviveCountdownText.Get())
    t->SetText(std::to_string(static_cast<int>(std::ceil(reviveCountdown))));
  if (reviveCountdown <= 0) {
    isReviveCountdownRunning = false;
    // From here OnReviveAdWatched does nothing, so a reward that comes late cannot restart a
    // failed level.
    missionFailed = true;
    Show(revivePanel, false);
    if (GameManager* gm = GameManager::instance.Get()) gm->MissionFailed();
  }
}

void LevelTimerManager::StartReviveCountdown() {
  if (!revivePanel) return;
  // Refilled from reviveTime at each opening, so running out of time again after a revive gives
  // the full countdown once more.
  reviveCountdown = reviveTime;
  Show(revivePanel, true);
  isReviveCountdownRunning = true;
}

void LevelTimerManager::Show(const pc::Ref<pc::Entity>& e, bool visible) {
  if (pc::Entity* entity = e.Get()) entity->SetActive(visible);
}
