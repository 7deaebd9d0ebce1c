/*
 * Holds the body kinematic from the start, then on the first FallDown sets the death trigger and
 * hands the body to gravity; a missing animator or rigidbody is skipped.
 */
#include "pests/MosquitoFall.h"

#include "pests/PestHealth.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"

void MosquitoFall::Describe(pc::TypeBuilder<MosquitoFall>& t) {
  t.Private("animator", &MosquitoFall::animator)
      .Private("rb", &MosquitoFall::rb)
      .Private("hasFallen", &MosquitoFall::hasFallen)
      .Op("FallDown", &MosquitoFall::FallDown);
}

// ---------------------------------------------------------------- run points

void MosquitoFall::OnStart() {
  animator = GetEntity().GetComponent<pc::Animator>();
  rb = GetEntity().GetComponent<pc::Rigidbody>();
  if (pc::Rigidbody* body = rb.Get()) body->SetKinematic(true);
}

// ---------------------------------------------------------------- public operations

void MosquitoFall::FallDown() {
  // Later calls end here, so the trigger is set at most once.
  if (hasFallen) return;
  hasFallen = true;
  if (pc::Animator* a = animator.Get()) a->SetTrigger(PestHealth::kDeadTrigger);
  if (pc::Rigidbody* body = rb.Get()) {
    // Gravity does not move a kinematic body, so this must be lifted too.
    body->SetKinematic(false);
    body->SetUseGravity(true);
  }
}
