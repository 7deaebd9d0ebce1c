#pragma once
// Two on-screen action buttons: a hold-to-act button whose hook fires every frame while held,
// and a one-shot generic button whose tap runs a three-step sequence of hooks.
#include "platform/core/EventHook.h"
#include "platform/ui/Button.h"
#include "world/ScrollButtons.h"

class InteractionReceiver : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<InteractionReceiver>& t);

  void ActionBtnActivate();
  void GenericBtnActivate();
  void GenericButtonFunction(pc::Button* action);
  void CallSequence();
  void BtnDeactivate();
  void GiveNotify() { notifyEvent.Fire(); }

  pc::EventHook TriggerEvents;
  pc::EventHook AfterWaitEvent;
  pc::EventHook ExtraEvent;
  pc::EventHook BtnPressedEvent;
  pc::EventHook notifyEvent;
  float waitTime = 0;
  float ExtraTime = 0;
  pc::Ref<pc::Button> genericBtn;
  pc::Ref<ScrollButtons> ActionBtnPressed;

 protected:
  void OnFrame() override;

 private:
  pc::Sequence GenericSequence();
};
