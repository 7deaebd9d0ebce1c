/*
 * Decides whether a use may move the door, then flips it. A use of a locked door compares the
 * carried key in the settings store with the door's own, and either notifies the player and stops,
 * or records the unlock and goes on to the move. The trigger operations go straight to the move
 * and act only when the state would change.
 */
#include "world/DoorController.h"

#include "gameplay/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "world/Restart.h"

void DoorController::Describe(pc::TypeBuilder<DoorController>& t) {
  t.Field("correctKey", &DoorController::correctKey)
      .Private("isDoorOpen", &DoorController::isDoorOpen)
      .Field("doorOpenMusic", &DoorController::doorOpenMusic)
      .Field("doorCloseMusic", &DoorController::doorCloseMusic)
      .Op("SetDoorOpenClose", &DoorController::SetDoorOpenClose)
      .Op("TriggerEnterDoorOpen", &DoorController::TriggerEnterDoorOpen)
      .Op("TriggerExitDoorClose", &DoorController::TriggerExitDoorClose);
}

bool DoorController::Unlocked() const {
  // The entry has to hold the key itself: for key "7", "Door7" must read "7".
  return pc::SettingsStore::Active().GetString(UnlockKey(correctKey), "") == correctKey;
}

void DoorController::SetDoorOpenClose() {
  if (!Unlocked()) {
    pc::SettingsStore& store = pc::SettingsStore::Active();
    const std::string carried = store.GetString("CurrentKey", "");
    GameManager* gm = GameManager::instance.Get();
    if (carried.empty()) {
      if (gm) gm->SetNotify("Key is not available! You need a key to Open.");
      return;
    }
    if (carried != correctKey) {
      if (gm) gm->SetNotify("Incorrect key! Try it on other.");
      return;
    }
    // Stored before the move, so later uses skip this whole block, the mission report below
    // included. The carried key is left in the store.
    store.SetString(UnlockKey(correctKey), correctKey);
    if (carried == "12" && gm) gm->MissionComplete(2);
  }
  if (isDoorOpen) CloseDoor();
  else OpenDoor();
}

void DoorController::TriggerEnterDoorOpen() {
  if (!isDoorOpen) OpenDoor();
}

void DoorController::TriggerExitDoorClose() {
  if (isDoorOpen) CloseDoor();
}

void DoorController::OpenDoor() {
  // This flag, not the animator, decides what the next use does, so a door without an animator
  // still toggles and plays its sounds.
  isDoorOpen = true;
  if (auto* anim = GetEntity().GetComponent<pc::Animator>()) anim->SetBool("DoorOpen", true);
  Restart(doorOpenMusic);
  pc::log::Info("Door opened.");
}

void DoorController::CloseDoor() {
  isDoorOpen = false;
  if (auto* anim = GetEntity().GetComponent<pc::Animator>()) anim->SetBool("DoorOpen", false);
  Restart(doorCloseMusic);
}
