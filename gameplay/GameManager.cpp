/*
 * Runs a gameplay level from its objective to its win or fail panel and on to the next scene. The
 * stored activity number ties the steps together: it picks the activity and the objective to
 * switch on, and NextMission changes it before the scene is loaded again. Work that takes time
 * runs in sequences, and counters tell an older sequence that a newer call has replaced it.
 * GameStart shows the objective with the controls off, and ObjectiveOff hands over control and
 * starts the timer and tools. Once a scene change has begun, pausing and resuming are ignored.
 */
#include "gameplay/GameManager.h"

#include <limits>

#include "ads/AdSteps.h"
#include "gameplay/LevelTimerManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "tools/ToolManager.h"

void GameManager::Describe(pc::TypeBuilder<GameManager>& t) {
  t.Field("player", &GameManager::player)
      .Field("playerControls", &GameManager::playerControls)
      .Field("objectivePanel", &GameManager::objectivePanel)
      .Field("fadePanel", &GameManager::fadePanel)
      .Field("missionFailedPanel", &GameManager::missionFailedPanel)
      .Field("missionCompletePanel", &GameManager::missionCompletePanel)
      .Field("pausePanel", &GameManager::pausePanel)
      .Field("loading", &GameManager::loading)
      .Field("loadingInsideGp", &GameManager::loadingInsideGp)
      .Field("notifyPanel", &GameManager::notifyPanel)
      .Field("activities", &GameManager::activities)
      .Field("notifyText", &GameManager::notifyText)
      .Field("dialogue", &GameManager::dialogue)
      .Field("gameplayMusic", &GameManager::gameplayMusic)
      .Private("_saveObjText", &GameManager::_saveObjText)
      .Private("sceneChangeStarted", &GameManager::sceneChangeStarted_)
      .Private("missionCompleted", &GameManager::missionCompleted_)
      .Op("GameStart", &GameManager::GameStart)
      .Op("ObjectiveOn", &GameManager::ObjectiveOn)
      .Op("ShowObjective", &GameManager::ShowObjective)
      .Op("ObjectiveOff", &GameManager::ObjectiveOff)
      .Op("PlayerOff", &GameManager::PlayerOff)
      .Op("SetPlayerPositionAndRotation", &GameManager::SetPlayerPositionAndRotation)
      .Op("SetNotify", &GameManager::SetNotify)
      .Op("Pause", &GameManager::Pause)
      .Op("GamePause", &GameManager::GamePause)
      .Op("Resume", &GameManager::Resume)
      .Op("MissionComplete", &GameManager::MissionComplete)
      .Op("MissionFailed", &GameManager::MissionFailed)
      .Op("NextMission", &GameManager::NextMission)
      .Op("Restart", &GameManager::Restart)
      .Op("ResetGame", &GameManager::ResetGame)
      .Op("Home", &GameManager::Home)
      .Op("QuitGame", &GameManager::QuitGame)
      .Op("FadeInTrue", &GameManager::FadeInTrue)
      .Op("FadeInFalse", &GameManager::FadeInFalse);
}

// ---------------------------------------------------------------- run points

void GameManager::OnCreate() { instance = this; }

void GameManager::OnStart() { DataInilization(); }

void GameManager::DataInilization() {
  // A negative stored number is raised to 0 first, because cast to size_t it would become a huge
  // index. So -1 switches on the first activity, and a number without a matching child switches on
  // nothing.
  if (pc::Entity* a = activities.Get())
    if (pc::Entity* current = a->Child(static_cast<size_t>(std::max(0, PlayerPrefsManager::ActivityPref()))))
      current->SetActive(true);
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
  if (pc::AudioSource* music = gameplayMusic.Get()) {
    music->volume = PlayerPrefsManager::MusicPref();
    music->Play();
  }
}

// ---------------------------------------------------------------- public operations

void GameManager::GameStart() {
  // The player appears now, but the controls stay off until ObjectiveOff, so nobody can move while
  // the objective is being read.
  SetActive(player, true);
  SetActive(playerControls, false);
  ObjectiveOn();
}

void GameManager::ObjectiveOn() {
  SetActive(objectivePanel, true);
  // The panel's first child holds the per-activity objectives in its own first child.
  pc::Entity* panel = objectivePanel.Get();
  pc::Entity* content = panel ? panel->Child(0) : nullptr;
  pc::Entity* list = content ? content->Child(0) : nullptr;
  // A negative number shows no objective here, whereas DataInilization falls back to the first
  // activity.
  const int activity = PlayerPrefsManager::ActivityPref();
  if (list && activity >= 0)
    if (pc::Entity* objective = list->Child(static_cast<size_t>(activity))) objective->SetActive(true);
}

void GameManager::ShowObjective(std::string _dialouge) {
  // Copied before the text is moved into the sequence, which needs the full sentence again at its
  // end.
  _saveObjText = _dialouge;
  StartSequence(loadLetter(std::move(_dialouge)));
}

void GameManager::ObjectiveOff() {
  SetActive(playerControls, true);
  SetActive(objectivePanel, false);
  // The level's timer and tools start only when the objective closes, so reading time is not
  // counted.
  TimerStep();
  ToolStep();
}

void GameManager::PlayerOff() {
  SetActive(player, false);
  SetActive(playerControls, false);
}

void GameManager::SetPlayerPositionAndRotation(pc::Transform* PlayerPosition) {
  pc::Entity* p = player.Get();
  // Both ends are needed: without a player or a target the whole move is skipped, scale included.
  if (!p || !PlayerPosition) return;
  p->GetTransform().SetPositionAndRotation(PlayerPosition->Position(), PlayerPosition->Rotation());
  p->GetTransform().SetLocalScale(PlayerPosition->LocalScale());
  // The controller keeps its own heading and would turn the body back at the next look.
  if (auto* controller = p->GetComponent<pc::FirstPersonController>())
    controller->SetLookAngles(pc::YawOf(PlayerPosition->Rotation()), controller->LookAngles().pitch);
}

void GameManager::SetNotify(std::string notify) {
  SetActive(notifyPanel, true);
  SetLabel(notifyText, "");
  StartSequence(ShowNotifyLetter(std::move(notify)));
}

void GameManager::Pause() {
  if (sceneChangeStarted_) return;  // the loading panel is up: nothing may freeze the load
  InterstitialStep();
  if (pc::AudioSource* music = gameplayMusic.Get()) music->Pause();
  SetActive(pausePanel, true);
  SetActive(playerControls, false);
  // The freeze and the mute follow 0.3 s later, and a Resume within that time cancels them.
  StartSequence(Timescalewait());
}

void GameManager::GamePause() {
  if (sceneChangeStarted_) return;
  StartSequence(Timescalewait());
}

void GameManager::Resume() {
  if (sceneChangeStarted_) return;  // would bring the controls back over the loading panel
  // Also cancels a freeze that is still pending, so a quick pause and resume cannot stop the game
  // afterwards.
  SetTimeScaleToOne();
  SetActive(playerControls, true);
  SetActive(pausePanel, false);
  // A paused track carries on where it stopped; one that was never started starts.
  if (pc::AudioSource* music = gameplayMusic.Get()) {
    if (music->IsPaused()) music->UnPause();
    else if (!music->IsPlaying()) music->Play();
  }
  // Undoes the mute that Timescalewait applied together with the freeze.
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
}

void GameManager::MissionComplete(float time) {
  // Set at once and not when the win panel opens, so that a failure reported during the delay is
  // already ignored.
  missionCompleted_ = true;
  InterstitialStep();
  if (pc::AudioSource* music = gameplayMusic.Get()) music->Pause();
  StartSequence(ShowWinPanel(time));
}

void GameManager::MissionFailed() {
  if (missionCompleted_) return;  // a completed level is never failed
  InterstitialStep();
  SetActive(missionFailedPanel, true);
  if (pc::AudioSource* music = gameplayMusic.Get()) music->Pause();
  SetActive(playerControls, false);
}

void GameManager::NextMission() {
  // Time must run again first, or the loading sequence could be held up by the pause.
  SetTimeScaleToOne();
  const int activity = PlayerPrefsManager::ActivityPref();
  // Activity 0 leads to 1 and 1 leads to 2; from 2 on the next is drawn at random, so the same
  // activity may come up again.
  const int next = activity > 1 ? pc::Random::Shared().Range(0, 3) : activity + 1;
  // Stored before the load, because the reloaded scene reads this number to choose its activity
  // and objective.
  PlayerPrefsManager::SetActivityPref(next);
  SetActive(missionCompletePanel, false);
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
  if (pc::AudioSource* music = gameplayMusic.Get()) music->volume = PlayerPrefsManager::MusicPref();
  SetActive(loadingInsideGp, true);
  StartSequence(LoadScene("GamePlay"));
}

// Leaves the stored activity alone, so the same one is played again after the reload.
void GameManager::Restart() {
  SetTimeScaleToOne();
  SetActive(loading, true);
  StartSequence(LoadScene("GamePlay"));
}

void GameManager::ResetGame() { Restart(); }

void GameManager::Home() {
  SetTimeScaleToOne();
  SetActive(loading, true);
  StartSequence(LoadScene("MainMenu"));
}

void GameManager::QuitGame() {
  SetTimeScaleToOne();
  GetWorld().Quit();
}

void GameManager::FadeInTrue() { SetActive(fadePanel, true); }
void GameManager::FadeInFalse() { SetActive(fadePanel, false); }

// ---------------------------------------------------------------- sequences

pc::Sequence GameManager::loadLetter(std::string sentence) {
  // Takes a new number for this reveal. If a second objective starts while number 1 is still
  // typing, the counter becomes 2 and the first sequence ends at its next check.
  const int reveal = ++objectiveReveal_;
  SetLabel(dialogue, "");
  co_await pc::Wait(1.0f);
  for (size_t i = 0; i < sentence.size();) {
    if (reveal != objectiveReveal_) co_return;  // a newer objective took the label over
    // Steps by whole characters, since cutting a multi-byte one would put invalid text in the
    // label: a two-byte letter is added in one piece and moves i by 2. After the first second, 50
    // characters take 50 x 0.04 = 2 s.
    const size_t n = pc::Utf8CharLength(sentence, i);
    AppendLabel(dialogue, std::string_view(sentence).substr(i, n));
    i += n;
    co_await pc::Wait(0.04f);
  }
  // Checked again because a newer objective may have started during the last wait; its label and
  // close button must be left alone.
  if (reveal != objectiveReveal_) co_return;
  SetLabel(dialogue, _saveObjText);
  // The close button sits on the second child of the panel's first child.
  if (pc::Entity* panel = objectivePanel.Get())
    if (pc::Entity* content = panel->Child(0))
      if (pc::Entity* closeHolder = content->Child(1))
        if (auto* button = closeHolder->GetComponent<pc::Button>()) button->SetInteractable(true);
  co_await pc::NextFrame();
}

pc::Sequence GameManager::ShowNotifyLetter(std::string sentence) {
  // Counted apart from the objectives, so a notice and an objective can type at the same time
  // without ending each other.
  const int reveal = ++noticeReveal_;
  SetLabel(notifyText, "");
  for (size_t i = 0; i < sentence.size();) {
    const size_t n = pc::Utf8CharLength(sentence, i);
    AppendLabel(notifyText, std::string_view(sentence).substr(i, n));
    i += n;
    co_await pc::Wait(0.03f);
    // Tested straight after the wait, before the label is touched again, so letters of two notices
    // never mix.
    if (reveal != noticeReveal_) co_return;  // a newer notice took the panel over
  }
  SetLabel(notifyText, sentence);
  co_await pc::Wait(3.0f);
  // A notice that arrived during these 3 s owns the panel now, and closing it here would hide the
  // new text.
  if (reveal != noticeReveal_) co_return;
  SetLabel(notifyText, "");
  SetActive(notifyPanel, false);
  co_await pc::NextFrame();
}

pc::Sequence GameManager::Timescalewait() {
  // Remembers the counter at the time of the pause. If it was 4 and Resume raises it to 5 within
  // the 0.3 s, the values differ and neither the mute nor the freeze happens.
  const int token = freezeToken_;
  co_await pc::Wait(0.3f);
  if (token != freezeToken_) co_return;  // resumed (or leaving) before the freeze came due
  pc::audio::SetListenerVolume(0.0f);
  GetWorld().SetTimeScale(0.0f);
}

pc::Sequence GameManager::ShowWinPanel(float time) {
  co_await pc::Wait(time);
  SetActive(missionCompletePanel, true);
  SetActive(playerControls, false);
  const int activity = PlayerPrefsManager::ActivityPref();
  // The next activity unlocks only after winning the newest unlocked one, and the limit of 1 means
  // a win raises it to 2 at most. The completed count is compared after this step: with activity,
  // unlocked and completed all at 1, unlocked becomes 2 and completed becomes 2. Completed stops
  // growing once it is above unlocked.
  if (activity == PlayerPrefsManager::UnlockedActivityPref() && activity <= 1)
    PlayerPrefsManager::SetUnlockedActivityPref(PlayerPrefsManager::UnlockedActivityPref() + 1);
  // The count stops at its largest value instead of wrapping negative.
  if (const int32_t completed = PlayerPrefsManager::ActivityCompletedPref();
      completed <= PlayerPrefsManager::UnlockedActivityPref() && completed < std::numeric_limits<int32_t>::max())
    PlayerPrefsManager::SetActivityCompletedPref(completed + 1);
  StartSequence(TimeScaleWaitForWin());
}

pc::Sequence GameManager::TimeScaleWaitForWin() {
  co_await pc::Wait(2.0f);
  const float sound = PlayerPrefsManager::SoundPref();
  if (sound == 0.0f) pc::audio::SetListenerVolume(0.0f);
  else if (sound == 1.0f) pc::audio::SetListenerVolume(1.0f);
}

pc::Sequence GameManager::LoadScene(std::string sceneName) {
  // From here on the load always completes: pause and resume no longer act.
  sceneChangeStarted_ = true;
  // The banner shows for the whole 7 s, the interstitial step comes after 3 s, and the banner is
  // taken down before the scene is requested.
  BannerOnStep();
  co_await pc::Wait(3.0f);
  InterstitialStep();
  co_await pc::Wait(4.0f);
  BannerOffStep();
  GetWorld().LoadScene(std::move(sceneName));
}

// ---------------------------------------------------------------- marked steps

void GameManager::TimerStep() {
  // A scene without a timer manager simply runs untimed.
  if (auto* timer = GetWorld().FindOne<LevelTimerManager>()) timer->StartTimer();
}

// Arms the tools: the spray gun goes in hand.
void GameManager::ToolStep() {
  if (auto* tools = GetWorld().FindOne<ToolManager>()) tools->InitializeTool();
}
// Ad steps: each tests the ads condition first and returns at once.
void GameManager::InterstitialStep() { ads::InterstitialStep(GetWorld()); }
void GameManager::BannerOnStep() { ads::BannerOnStep(GetWorld()); }
void GameManager::BannerOffStep() { ads::BannerOffStep(GetWorld()); }

// ---------------------------------------------------------------- helpers

void GameManager::SetActive(const pc::Ref<pc::Entity>& e, bool active) {
  // Unset references are skipped, which lets callers switch panels without testing each one.
  if (pc::Entity* entity = e.Get()) entity->SetActive(active);
}

void GameManager::SetLabel(const pc::Ref<pc::Text>& label, const std::string& text) {
  if (pc::Text* t = label.Get()) t->SetText(text);
}

void GameManager::AppendLabel(const pc::Ref<pc::Text>& label, std::string_view letter) {
  // The label itself holds the text typed so far, so a reveal must clear it before its first
  // letter.
  if (pc::Text* t = label.Get()) t->SetText(t->GetText() + std::string(letter));
}

// Shared by resuming, leaving, restarting and quitting. Raising the counter makes any
// Timescalewait still in its delay give up; setting the scale alone would let that freeze arrive
// later.
void GameManager::SetTimeScaleToOne() {
  ++freezeToken_;
  GetWorld().SetTimeScale(1.0f);
}
