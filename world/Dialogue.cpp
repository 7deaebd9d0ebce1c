/*
 * Opens the panel and starts the reveal on activation, then closes the panel on deactivation;
 * without a manager both do nothing.
 */
#include "world/Dialogue.h"

#include "world/DialogueManager.h"

void Dialogue::OnActivate() {
  DialogueManager* manager = DialogueManager::instance.Get();
  if (!manager) return;
  manager->ShowInfoPanel(true);
  manager->ShowObjective(_Dialogue);
}

void Dialogue::OnDeactivate() {
  DialogueManager* manager = DialogueManager::instance.Get();
  if (manager && manager->objectivePanel) manager->ShowInfoPanel(false);
}
