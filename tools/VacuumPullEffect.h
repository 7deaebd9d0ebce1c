#pragma once
// Shows the vacuum taking a body: while the pest is being sucked in it spins, and its model
// (`body`) stretches and shrinks to `endScale` over the pull, so the player sees it go.
//   {"type": "VacuumPullEffect", "body": "Body", "spinSpeed": 720, "endScale": 0.2}
// Most of a pest's life nothing is pulled: the effect then switches itself off, and the vacuum
// cleaner that marks the body switches it on again through Begin (one left off by its author
// stays off).
#include "platform/core/Reflection.h"

class PestHealth;

class VacuumPullEffect : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<VacuumPullEffect>& t);
  // The pull of `pest`, just marked as being sucked in, shows from this frame on.
  static void Begin(PestHealth& pest);

  pc::Ref<pc::Entity> body;
  float spinSpeed = 720;  // degrees per second
  float endScale = 0.2f;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  // One frame of the pull; false when there is nothing to pull.
  bool Pull();

  pc::Ref<PestHealth> health;
  glm::vec3 startScale{1.0f};
  float pulled = -1;  // seconds into the pull; below 0 before it starts
  bool idle = false;  // switched off by itself while nothing was pulled
};
