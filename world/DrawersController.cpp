/*
 * Toggles a drawer and, for direct uses, fires a hook from a sequence once a wait is over. The
 * open flag is the state that the use and the trigger operations share; it changes as soon as a
 * move starts, not when the animation ends. The trigger operations check it first, so repeated
 * entries or exits do not replay the sound.
 */
#include "world/DrawersController.h"

#include "platform/animation/Animator.h"
#include "world/Restart.h"

void DrawersController::Describe(pc::TypeBuilder<DrawersController>& t) {
  t.Field("WaitEventOpenDrawer", &DrawersController::WaitEventOpenDrawer)
      .Field("WaitEventCloseDrawer", &DrawersController::WaitEventCloseDrawer)
      .Field("isDrawerOpen", &DrawersController::isDrawerOpen)
      .Field("drawerOpenMusic", &DrawersController::drawerOpenMusic)
      .Field("drawerCloseMusic", &DrawersController::drawerCloseMusic)
      .Op("DrawerOpenChecker", &DrawersController::DrawerOpenChecker)
      .Op("TriggerEnterDoorOpen", &DrawersController::TriggerEnterDoorOpen)
      .Op("TriggerExitDoorClose", &DrawersController::TriggerExitDoorClose);
}

void DrawersController::DrawerOpenChecker() {
  if (isDrawerOpen) {
    // The move flips the flag that chose this branch, so the matching hook is passed along here
    // instead of being worked out after the wait.
    CloseDrawer();
    StartSequence(AfterMove(1.0f, WaitEventCloseDrawer));
  } else {
    OpenDrawer();
    StartSequence(AfterMove(0.0f, WaitEventOpenDrawer));
  }
}

void DrawersController::TriggerEnterDoorOpen() {
  if (!isDrawerOpen) OpenDrawer();
}

void DrawersController::TriggerExitDoorClose() {
  if (isDrawerOpen) CloseDrawer();
}

void DrawersController::OpenDrawer() {
  if (auto* anim = GetEntity().GetComponent<pc::Animator>()) anim->SetBool("DrawerOpen", true);
  Restart(drawerOpenMusic);
  isDrawerOpen = true;
}

void DrawersController::CloseDrawer() {
  if (auto* anim = GetEntity().GetComponent<pc::Animator>()) anim->SetBool("DrawerOpen", false);
  Restart(drawerCloseMusic);
  isDrawerOpen = false;
}

// The hook is held by reference across the wait. Both callers pass a member of this component; a
// temporary would be gone by the time it fires.
pc::Sequence DrawersController::AfterMove(float wait, const pc::EventHook& hook) {
  co_await pc::Wait(wait);
  hook.Fire();
}
