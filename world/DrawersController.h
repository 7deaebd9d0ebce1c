#pragma once
// A sliding drawer, moved by the "DrawerOpen" bool of its animation controller. A use through
// DrawerOpenChecker fires a hook after the move: at once (next frame) after opening, one second
// after closing. Trigger volumes open and close it without hooks.
#include "platform/audio/AudioSource.h"
#include "platform/core/EventHook.h"

class DrawersController : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<DrawersController>& t);

  void DrawerOpenChecker();
  void TriggerEnterDoorOpen();
  void TriggerExitDoorClose();

  pc::EventHook WaitEventOpenDrawer;
  pc::EventHook WaitEventCloseDrawer;
  bool isDrawerOpen = false;
  pc::Ref<pc::AudioSource> drawerOpenMusic;
  pc::Ref<pc::AudioSource> drawerCloseMusic;

 private:
  void OpenDrawer();
  void CloseDrawer();
  pc::Sequence AfterMove(float wait, const pc::EventHook& hook);
};
