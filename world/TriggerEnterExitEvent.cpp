/*
 * Both callbacks filter by the entity's tag, then hand their own pair of hooks and delay to one
 * shared coroutine.
 */
#include "world/TriggerEnterExitEvent.h"

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"

void TagTriggerEvent::OnTriggerEnter(pc::Collider& other) {
  if (other.GetEntity().CompareTag(tag_)) StartSequence(Fire(OnTriggerEnterEvent, waitTime, WaitEventAfterEnter));
}

void TagTriggerEvent::OnTriggerLeave(pc::Collider& other) {
  if (other.GetEntity().CompareTag(tag_)) StartSequence(Fire(OnTriggerExitEvent, waitTime2, WaitEventAfterExit));
}

// Nothing here cancels a pending wait, so leaving early does not stop the enter follow-up.
pc::Sequence TagTriggerEvent::Fire(const pc::EventHook& now, float wait, const pc::EventHook& later) {
  now.Fire();
  co_await pc::Wait(wait);
  later.Fire();
}
