/*
 * Drives one text panel through two independent kinds of timed sequence, one that holds the panel
 * open and one that types out a sentence. Each kind has its own counter: a sequence remembers the
 * count it started with and compares it after a wait to learn whether it has been overtaken. A
 * missing label or animator is skipped, so the timing runs on without them.
 */
#include "world/DialogueManager.h"

#include "platform/ui/Utf8.h"

void DialogueManager::Describe(pc::TypeBuilder<DialogueManager>& t) {
  t.Field("Dialogue", &DialogueManager::Dialogue)
      .Private("pastSentance", &DialogueManager::pastSentance)
      .Field("objectivePanel", &DialogueManager::objectivePanel)
      .Private("DialogueAnimator", &DialogueManager::DialogueAnimator)
      .Field("dialoguePanelTime", &DialogueManager::dialoguePanelTime)
      .Op("ShowInfoPanel", static_cast<void (DialogueManager::*)()>(&DialogueManager::ShowInfoPanel))
      .Op("ShowInfoPanel", static_cast<void (DialogueManager::*)(bool)>(&DialogueManager::ShowInfoPanel))
      .Op("ShowInfoPanel", static_cast<void (DialogueManager::*)(float)>(&DialogueManager::ShowInfoPanel))
      .Op("ShowObjective", &DialogueManager::ShowObjective)
      .Op("ShowObjectives", &DialogueManager::ShowObjectives)
      .Op("ShowDialoguePanel", &DialogueManager::ShowDialoguePanel)
      .Op("StopDialog", &DialogueManager::StopDialog);
}

void DialogueManager::OnCreate() {
  instance = this;
  if (objectivePanel) DialogueAnimator = objectivePanel->GetComponent<pc::Animator>();
}

void DialogueManager::ShowInfoPanel(bool b) { SetOpen(b); }

void DialogueManager::ShowInfoPanel() {
  // Flips the panel and, in either direction, puts the last sentence back whole.
  SetOpen(!PanelOpen());
  if (Dialogue) {
    Dialogue->GetEntity().SetActive(true);
    Dialogue->SetText(pastSentance);
  }
}

void DialogueManager::ShowInfoPanel(float t) { StartSequence(ShowDialog(t)); }

void DialogueManager::ShowObjective(std::string Objectives) { StartSequence(loadLetter(std::move(Objectives))); }

void DialogueManager::ShowObjectives(std::string Objectives) {
  // Two separate sequences: the text may still be typing when the four seconds are up, and the
  // panel closes regardless.
  ShowObjective(std::move(Objectives));
  ShowInfoPanel(4.0f);
}

void DialogueManager::StopDialog() {
  ++dialogs_;
  SetOpen(false);
}

void DialogueManager::SetOpen(bool open) {
  if (DialogueAnimator) DialogueAnimator->SetBool("Open", open);
}

pc::Sequence DialogueManager::ShowDialog(float t) {
  const int started = dialogs_;
  SetOpen(true);
  co_await pc::Wait(t);
  // If StopDialog ran during the wait, the count has moved on, say from 0 to 1, and this sequence
  // leaves the panel as it is.
  if (started == dialogs_) SetOpen(false);
}

pc::Sequence DialogueManager::loadLetter(std::string sentence) {
  // Taking a new number retires the older reveal: it holds 1, finds 2 after its next wait and
  // returns before touching the label again.
  const int mine = ++reveals_;
  pastSentance = sentence;
  if (Dialogue) Dialogue->SetText("");
  // One character a step; a multi-byte character is never cut in two.
  for (size_t i = 0; i < sentence.size();) {
    const size_t n = pc::Utf8CharLength(sentence, i);
    if (Dialogue) Dialogue->SetText(Dialogue->GetText() + sentence.substr(i, n));
    i += n;
    co_await pc::Wait(kLetterTime);
    if (mine != reveals_) co_return;
  }
  // The steps append to whatever the label holds, and ShowInfoPanel() may have filled it
  // meanwhile, so the end sets the exact sentence.
  if (Dialogue) Dialogue->SetText(sentence);
  co_await pc::NextFrame();
}
