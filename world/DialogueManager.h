#pragma once
// The story panel of the gameplay scene: opens and closes it through the "Open" bool of its
// animation controller, reveals text into its label one character every 0.03 s, keeps the last
// sentence to bring it back whole, and shows the panel for a while.
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class DialogueManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<DialogueManager>& t);
  static inline pc::Ref<DialogueManager> instance;
  static constexpr float kLetterTime = 0.03f;

  void ShowInfoPanel(bool b);
  void ShowInfoPanel();
  void ShowInfoPanel(float t);
  void ShowObjective(std::string Objectives);
  void ShowObjectives(std::string Objectives);
  void ShowDialoguePanel() { ShowInfoPanel(dialoguePanelTime); }
  void StopDialog();

  bool PanelOpen() const { return DialogueAnimator && DialogueAnimator->GetBool("Open"); }

  pc::Ref<pc::Text> Dialogue;
  std::string pastSentance;
  pc::Ref<pc::Entity> objectivePanel;
  pc::Ref<pc::Animator> DialogueAnimator;
  float dialoguePanelTime = 4;  // how long ShowDialoguePanel keeps the panel open

 protected:
  void OnCreate() override;

 private:
  pc::Sequence ShowDialog(float t);
  pc::Sequence loadLetter(std::string sentence);
  void SetOpen(bool open);

  int dialogs_ = 0;  // StopDialog's count: a panel sequence started before it closes nothing
  int reveals_ = 0;  // a new reveal ends the one still running
};
