/*
 * Connects two on-screen buttons to hooks. The hold button is polled each frame, while the generic
 * button is shown, bound to this receiver and, when tapped, starts the timed sequence and
 * disappears. The generic button can be shared by several receivers, so it is bound anew each time
 * it is shown.
 */
#include "world/InteractionReceiver.h"

void InteractionReceiver::Describe(pc::TypeBuilder<InteractionReceiver>& t) {
  t.Field("TriggerEvents", &InteractionReceiver::TriggerEvents)
      .Field("AfterWaitEvent", &InteractionReceiver::AfterWaitEvent)
      .Field("ExtraEvent", &InteractionReceiver::ExtraEvent)
      .Field("BtnPressedEvent", &InteractionReceiver::BtnPressedEvent)
      .Field("notifyEvent", &InteractionReceiver::notifyEvent)
      .Field("waitTime", &InteractionReceiver::waitTime)
      .Field("ExtraTime", &InteractionReceiver::ExtraTime)
      .Field("genericBtn", &InteractionReceiver::genericBtn)
      .Field("ActionBtnPressed", &InteractionReceiver::ActionBtnPressed)
      .Op("ActionBtnActivate", &InteractionReceiver::ActionBtnActivate)
      .Op("GenericBtnActivate", &InteractionReceiver::GenericBtnActivate)
      .Op("GenericButtonFunction", &InteractionReceiver::GenericButtonFunction)
      .Op("CallSequence", &InteractionReceiver::CallSequence)
      .Op("BtnDeactivate", &InteractionReceiver::BtnDeactivate)
      .Op("GiveNotify", &InteractionReceiver::GiveNotify);
}

void InteractionReceiver::OnFrame() {
  // Fires on each frame of the hold, not once per press, so the bound actions must bear
  // repetition.
  if (ActionBtnPressed && ActionBtnPressed->isDown) BtnPressedEvent.Fire();
}

void InteractionReceiver::ActionBtnActivate() {
  if (ActionBtnPressed) ActionBtnPressed->GetEntity().SetActive(true);
}

void InteractionReceiver::GenericBtnActivate() {
  if (!genericBtn) return;
  genericBtn->GetEntity().SetActive(true);
  // Binding on every activation takes the button over from a receiver that showed it earlier.
  GenericButtonFunction(genericBtn.Get());
}

void InteractionReceiver::GenericButtonFunction(pc::Button* /*action*/) {
  // Whatever button is named, the generic button is the one bound; only the actions added at
  // run time go, so the last receiver to show the button owns its tap.
  if (!genericBtn) return;
  genericBtn->onClick.RemoveAllListeners();
  // The listener stays on the button and may outlast this receiver, so it keeps a Ref and looks
  // the receiver up at the tap instead of capturing a raw pointer.
  const pc::Ref<InteractionReceiver> self = this;
  genericBtn->onClick.AddListener([self] {
    if (InteractionReceiver* r = self.Get()) r->CallSequence();
  });
}

void InteractionReceiver::CallSequence() {
  StartSequence(GenericSequence());
  // With the button hidden, the player cannot tap it again to start a second run until something
  // activates it.
  if (genericBtn) genericBtn->GetEntity().SetActive(false);
}

void InteractionReceiver::BtnDeactivate() {
  // Only the buttons are hidden here; nothing in this method ends a sequence that has already
  // started.
  if (genericBtn) genericBtn->GetEntity().SetActive(false);
  if (ActionBtnPressed) ActionBtnPressed->GetEntity().SetActive(false);
}

pc::Sequence InteractionReceiver::GenericSequence() {
  TriggerEvents.Fire();
  // The waits add up: with waitTime 2 and ExtraTime 3, the hooks fire at 0, about 2 and about 5
  // seconds.
  co_await pc::Wait(waitTime);
  AfterWaitEvent.Fire();
  co_await pc::Wait(ExtraTime);
  ExtraEvent.Fire();
}
