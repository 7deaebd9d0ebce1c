/*
 * Fires OnInit, waits, then fires afterDelay, once for each activation or OnActivityInit call; a
 * call on top of an activation therefore fires both hooks again.
 */
#include "world/Activity.h"

void Activity::Describe(pc::TypeBuilder<Activity>& t) {
  t.Field("afterDelayTimer", &Activity::afterDelayTimer)
      .Field("OnInit", &Activity::OnInit)
      .Field("afterDelay", &Activity::afterDelay)
      .Field("callAfterCutScene", &Activity::callAfterCutScene)
      .Op("OnActivityInit", &Activity::OnActivityInit)
      .Op("CallEventAfterCutscene", &Activity::CallEventAfterCutscene);
}

// The Component:: prefix is needed because this class's own StartSequence hides the base one that
// runs sequences.
void Activity::OnActivate() { Component::StartSequence(StartSequence()); }

void Activity::OnActivityInit() { Component::StartSequence(StartSequence()); }

void Activity::CallEventAfterCutscene() { callAfterCutScene.Fire(); }

pc::Sequence Activity::StartSequence() {
  OnInit.Fire();
  co_await pc::Wait(afterDelayTimer);
  afterDelay.Fire();
}
