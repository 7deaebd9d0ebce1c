#pragma once
// The controller of one level: switches on the current activity's content, runs the objective
// and notice panels, pauses and resumes, ends the mission and records progress, and leaves the
// level for the next mission, a restart, the main menu or the desktop.
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace pc {
class Text;
class AudioSource;
}  // namespace pc

class GameManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<GameManager>& t);
  static inline pc::Ref<GameManager> instance;

  void GameStart();
  void ObjectiveOn();
  void ShowObjective(std::string _dialouge);
  void ObjectiveOff();
  void PlayerOff();
  void SetPlayerPositionAndRotation(pc::Transform* PlayerPosition);
  void SetNotify(std::string notify);
  void Pause();
  void GamePause();
  void Resume();
  void MissionComplete(float time);
  void MissionFailed();
  void NextMission();
  void Restart();
  void ResetGame();
  void Home();
  void QuitGame();
  void FadeInTrue();
  void FadeInFalse();

  pc::Ref<pc::Entity> player;
  pc::Ref<pc::Entity> playerControls;
  pc::Ref<pc::Entity> objectivePanel;
  pc::Ref<pc::Entity> fadePanel;
  pc::Ref<pc::Entity> missionFailedPanel;
  pc::Ref<pc::Entity> missionCompletePanel;
  pc::Ref<pc::Entity> pausePanel;
  pc::Ref<pc::Entity> loading;
  pc::Ref<pc::Entity> loadingInsideGp;
  pc::Ref<pc::Entity> notifyPanel;
  pc::Ref<pc::Entity> activities;
  pc::Ref<pc::Text> notifyText;
  pc::Ref<pc::Text> dialogue;
  pc::Ref<pc::AudioSource> gameplayMusic;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void DataInilization();
  pc::Sequence loadLetter(std::string sentence);
  pc::Sequence ShowNotifyLetter(std::string sentence);
  pc::Sequence Timescalewait();
  pc::Sequence ShowWinPanel(float time);
  pc::Sequence TimeScaleWaitForWin();
  pc::Sequence LoadScene(std::string sceneName);

  // Steps that belong to other subsystems; each returns at once and is never waited for.
  void TimerStep();
  void ToolStep();
  void InterstitialStep();
  void BannerOnStep();
  void BannerOffStep();

  void SetActive(const pc::Ref<pc::Entity>& e, bool active);
  void SetLabel(const pc::Ref<pc::Text>& label, const std::string& text);
  void AppendLabel(const pc::Ref<pc::Text>& label, std::string_view letter);
  void SetTimeScaleToOne();

  std::string _saveObjText;
  // A newer reveal replaces a running one of the same label; a Resume cancels a pending freeze.
  int objectiveReveal_ = 0;
  int noticeReveal_ = 0;
  int freezeToken_ = 0;
  bool sceneChangeStarted_ = false;  // NextMission, Restart or Home is loading the next scene
  bool missionCompleted_ = false;
};
