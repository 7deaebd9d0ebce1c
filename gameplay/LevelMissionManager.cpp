/*
 * Counts kills and cleaned bodies against quotas set by the stored activity, and ends the level
 * once both are met. PestKilled and PestCleaned raise the counters and redraw the labels, but only
 * PestCleaned runs the completion check, so a kill by itself never ends the level. Completion
 * stops the level clock, then silences the vacuum, then reports to GameManager.
 */
#include "gameplay/LevelMissionManager.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelTimerManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "tools/VacuumCleaner.h"

void LevelMissionManager::Describe(pc::TypeBuilder<LevelMissionManager>& t) {
  t.Field("killsText", &LevelMissionManager::killsText)
      .Field("cleanedText", &LevelMissionManager::cleanedText)
      .Private("requiredKills", &LevelMissionManager::requiredKills)
      .Private("requiredCleans", &LevelMissionManager::requiredCleans)
      .Private("pestsKilled", &LevelMissionManager::pestsKilled)
      .Private("pestsCleaned", &LevelMissionManager::pestsCleaned)
      .Private("allPestsKilled", &LevelMissionManager::allPestsKilled)
      .Private("levelCompleted", &LevelMissionManager::levelCompleted)
      .Op("PestKilled", &LevelMissionManager::PestKilled)
      .Op("PestCleaned", &LevelMissionManager::PestCleaned)
      .Op("ResetMission", &LevelMissionManager::ResetMission);
}

void LevelMissionManager::OnStart() {
  SetupLevel();
  UpdateUI();
}

void LevelMissionManager::PestKilled() {
  ++pestsKilled;
  UpdateUI();
  if (pestsKilled >= requiredKills) {
    // Stays set until SetupLevel clears it; CheckLevelComplete lets no clean finish the level
    // before this.
    allPestsKilled = true;
    if (GameManager* gm = GameManager::instance.Get()) gm->SetNotify(kAllKilledNotice);
  }
}

void LevelMissionManager::PestCleaned() {
  ++pestsCleaned;
  UpdateUI();
  CheckLevelComplete();
}

void LevelMissionManager::ResetMission() { SetupLevel(); }

void LevelMissionManager::SetupLevel() {
  switch (PlayerPrefsManager::ActivityPref()) {
    case 0: requiredKills = 10; break;
    case 1: requiredKills = 15; break;
    case 2: requiredKills = 25; break;
    default: break;  // keeps what it had
  }
  // One body to clean per kill: activity 1 asks for 15 kills and 15 cleans.
  requiredCleans = requiredKills;
  pestsKilled = pestsCleaned = 0;
  allPestsKilled = levelCompleted = false;
  UpdateUI();
}

void LevelMissionManager::UpdateUI() {
  if (pc::Text* t = killsText.Get()) t->SetText(fmt::format(" Kills:    {} / {}", pestsKilled, requiredKills));
  if (pc::Text* t = cleanedText.Get()) t->SetText(fmt::format("Cleaned: {} / {}", pestsCleaned, requiredCleans));
}

void LevelMissionManager::CheckLevelComplete() {
  // In activity 0 with all 10 kills made, the ninth clean returns here and the tenth goes on;
  // levelCompleted stops an eleventh from completing the level again.
  if (!allPestsKilled || pestsCleaned < requiredCleans || levelCompleted) return;
  levelCompleted = true;
  // Comes before MissionComplete: it halts both the clock and a running revive countdown, so
  // neither can still fail a level that is won.
  if (auto* timer = GetWorld().FindOne<LevelTimerManager>()) timer->CompleteLevel();
  VacuumStep();
  if (GameManager* gm = GameManager::instance.Get()) gm->MissionComplete(1.0f);
}

// Silences the vacuum cleaner.
void LevelMissionManager::VacuumStep() {
  if (auto* vacuum = GetWorld().FindOne<VacuumCleaner>()) vacuum->VaccumSoudOff();
}
