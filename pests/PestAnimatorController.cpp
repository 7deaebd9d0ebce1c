#include "pests/PestAnimatorController.h"

#include "pests/PestHealth.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

void PestAnimatorController::Describe(pc::TypeBuilder<PestAnimatorController>& t) {
  t.Private("agent", &PestAnimatorController::agent)
      .Private("anim", &PestAnimatorController::anim);
}

void PestAnimatorController::OnStart() {
  agent = GetEntity().GetComponent<pc::NavMeshAgent>();
  anim = GetEntity().GetComponent<pc::Animator>();
  // The death takes the animator over for good: nothing is left to tell it, frame after frame.
  // The controller hears of it from the pest's health when it comes instead of looking each frame.
  PestHealth* pest = GetEntity().GetComponent<PestHealth>();
  if (!pest) return;
  if (pest->isDead) {
    SetEnabled(false);
    return;
  }
  pest->onDeath.AddListener([self = pc::Ref<PestAnimatorController>(this)] {
    if (PestAnimatorController* controller = self.Get()) controller->SetEnabled(false);
  });
}

void PestAnimatorController::OnFrame() {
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
