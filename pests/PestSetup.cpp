/*
 * Gives a pest its kind from one behaviour asset when it starts: the speed goes to the navigation
 * agent first, then three clips replace the placeholders of the animator's controller. A missing
 * agent or animator skips only its own part.
 */
#include "pests/PestSetup.h"

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/navigation/NavMeshAgent.h"

void PestSetup::Describe(pc::TypeBuilder<PestSetup>& t) {
  t.Field("data", &PestSetup::data).Field("animator", &PestSetup::animator).Field("agent", &PestSetup::agent);
}

void PestSetup::OnStart() {
  if (!data) return;
  if (pc::NavMeshAgent* navigation = agent.Get()) navigation->speed = data->speed;
  pc::Animator* anim = animator.Get();
  if (!anim || !anim->RuntimeController()) return;  // nothing to override
  auto clips = std::make_shared<pc::AnimatorOverrideController>(anim->RuntimeController());
  clips->SetClip(kIdleClip, data->idleClip);
  clips->SetClip(kMoveClip, data->moveClip);
  clips->SetClip(kDeadClip, data->deathClip);
  anim->SetOverride(std::move(clips));
}
