#pragma once
// Operations for story hooks on one model: its animation controller's bools and layer weights,
// and its placement.
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"

class ModelsAnimator : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<ModelsAnimator>& t);

  void Animationtrue(std::string anim);
  void Animationfalse(std::string anim);
  void ModelPositionAndRotation(pc::Transform* DummyPosition);
  void LayerWaitSetTrue(int32_t index);
  void LayerWaitSetFalse(int32_t index);

  pc::Ref<pc::Entity> model;

 private:
  pc::Animator* ModelAnimator() const { return model ? model->GetComponent<pc::Animator>() : nullptr; }
};
