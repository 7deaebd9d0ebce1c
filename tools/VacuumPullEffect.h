#pragma once
// Shows the vacuum taking a body: while the pest is being sucked in it spins, and its model
// (`body`) stretches and shrinks to `endScale` over the pull, so the player sees it go.
//   {"type": "VacuumPullEffect", "body": "Body", "spinSpeed": 720, "endScale": 0.2}
#include "platform/core/Reflection.h"

class PestHealth;

class VacuumPullEffect : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<VacuumPullEffect>& t);
  pc::Ref<pc::Entity> body;
  float spinSpeed = 720;  // degrees per second
  float endScale = 0.2f;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  pc::Ref<PestHealth> health;
  glm::vec3 startScale{1.0f};
  float pulled = -1;  // seconds into the pull; below 0 before it starts
};
