#pragma once
// Tells a walking pest's animator whether it walks, from its agent's speed. Leaves the animator
// alone once the pest is dead, so the death takes over, and switches itself off then. The value is sent when it changes (or
// the animator's controller does, which starts its parameters afresh), not every frame.
#include <glm/glm.hpp>

#include <string>

#include "platform/core/Reflection.h"

namespace pc {
class Animator;
class NavMeshAgent;
}  // namespace pc

class PestAnimatorController : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<PestAnimatorController>& t);
  static constexpr const char* kMovingBool = "isMoving";

  // Faster than a creep counts as walking.
  static bool IsMoving(glm::vec3 velocity) { return glm::length(velocity) > 0.1f; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  pc::Ref<pc::NavMeshAgent> agent;
  pc::Ref<pc::Animator> anim;
  // What was last sent, and to which controller: nothing sent yet while it is null.
  const void* sentTo = nullptr;
  bool sentMoving = false;
};
