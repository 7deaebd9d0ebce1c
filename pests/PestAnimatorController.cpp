#include "pests/PestAnimatorController.h"

#include "pests/PestHealth.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

void PestAnimatorController::Describe(pc::TypeBuilder<PestAnimatorController>& t) {
  t.Private("agent", &PestAnimatorController::agent)
      .Private("anim", &PestAnimatorController::anim)
      .Private("health", &PestAnimatorController::health);
}

void PestAnimatorController::OnStart() {
  agent = GetEntity().GetComponent<pc::NavMeshAgent>();
  anim = GetEntity().GetComponent<pc::Animator>();
  health = GetEntity().GetComponent<PestHealth>();
}

void PestAnimatorController::OnFrame() {
  // The death takes the animator over for good: nothing is left to tell it, frame after frame.
  if (const PestHealth* h = health.Get(); h && h->isDead) {
    SetEnabled(false);
    return;
  }
  const pc::NavMeshAgent* a = agent.Get();
  pc::Animator* animator = anim.Get();
  if (!a || !animator) return;
  const bool moving = IsMoving(a->Velocity());
  const void* controller = animator->RuntimeController().get();
  if (controller && controller == sentTo && moving == sentMoving) return;
  static const std::string kMoving = kMovingBool;
  animator->SetBool(kMoving, moving);
  sentTo = controller;
  sentMoving = moving;
}
