#pragma once
// Removes a spawned effect (the swatter's splash) once it has played, so hits leave no litter.
#include "platform/core/Reflection.h"

class EffectLifetime : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<EffectLifetime>& t);

  float lifetime = 1;  // seconds of game time from the effect's first frame

 protected:
  void OnStart() override;
};
