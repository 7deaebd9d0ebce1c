/*
 * Forwards hook calls to the model's animator or transform. The animator is looked up on each
 * call, so a model assigned later is picked up without further setup, and a missing model or
 * animator turns the call into nothing.
 */
#include "world/ModelsAnimator.h"

void ModelsAnimator::Describe(pc::TypeBuilder<ModelsAnimator>& t) {
  t.Field("model", &ModelsAnimator::model)
      .Op("Animationtrue", &ModelsAnimator::Animationtrue)
      .Op("Animationfalse", &ModelsAnimator::Animationfalse)
      .Op("ModelPositionAndRotation", &ModelsAnimator::ModelPositionAndRotation)
      .Op("LayerWaitSetTrue", &ModelsAnimator::LayerWaitSetTrue)
      .Op("LayerWaitSetFalse", &ModelsAnimator::LayerWaitSetFalse);
}

void ModelsAnimator::Animationtrue(std::string anim) {
  if (pc::Animator* a = ModelAnimator()) a->SetBool(anim, true);
}

void ModelsAnimator::Animationfalse(std::string anim) {
  if (pc::Animator* a = ModelAnimator()) a->SetBool(anim, false);
}

void ModelsAnimator::ModelPositionAndRotation(pc::Transform* DummyPosition) {
  if (!model || !DummyPosition) return;
  // Copies the pose once; the model does not follow the marker afterwards.
  model->GetTransform().SetPositionAndRotation(DummyPosition->Position(), DummyPosition->Rotation());
}

void ModelsAnimator::LayerWaitSetTrue(int32_t index) {
  // Weight 1 gives the layer its full influence, and LayerWaitSetFalse takes it back to 0, with no
  // blend in between.
  if (pc::Animator* a = ModelAnimator()) a->SetLayerWeight(index, 1.0f);
}

void ModelsAnimator::LayerWaitSetFalse(int32_t index) {
  if (pc::Animator* a = ModelAnimator()) a->SetLayerWeight(index, 0.0f);
}
