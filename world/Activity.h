#pragma once
// Drives the start of an activity's story from scene data: `OnInit` fires when the entity
// becomes active, `afterDelay` a little later, and `callAfterCutScene` on request.
#include "platform/core/EventHook.h"

class Activity : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<Activity>& t);

  void OnActivityInit();
  void CallEventAfterCutscene();

  float afterDelayTimer = 0;
  pc::EventHook OnInit;
  pc::EventHook afterDelay;
  pc::EventHook callAfterCutScene;

 protected:
  void OnActivate() override;

 private:
  pc::Sequence StartSequence();
};
