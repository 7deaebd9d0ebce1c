#include "pests/PestSetup.h"

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/navigation/NavMeshAgent.h"

void PestSetup::Describe(pc::TypeBuilder<PestSetup>& t) {
  t.Field("data", &PestSetup::data).Field("animator", &PestSetup::animator).Field("agent", &PestSetup::agent);
}

void PestSetup::OnStart() {
  if (!data) return;
  if (pc::NavMeshAgent* a = agent.Get()) a->speed = data->speed;
  pc::Animator* a = animator.Get();
  if (!a) return;
  auto clips = std::make_shared<pc::AnimatorOverrideController>(a->RuntimeController());
  clips->SetClip(kIdleClip, data->idleClip);
  clips->SetClip(kMoveClip, data->moveClip);
  clips->SetClip(kDeadClip, data->deathClip);
  a->SetOverride(std::move(clips));
}
