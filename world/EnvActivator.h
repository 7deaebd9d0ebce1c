#pragma once
// Switches one entity on when this component starts (once, not on later activations).
#include "platform/core/Reflection.h"

class EnvActivator : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<EnvActivator>& t) { t.Field("Env", &EnvActivator::Env); }
  pc::Ref<pc::Entity> Env;

 protected:
  void OnStart() override {
    if (Env) Env->SetActive(true);
  }
};
