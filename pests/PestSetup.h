#pragma once
// Makes a walking pest one of its kind when it starts: its agent's speed and the idle, walk and
// death clips from its PestBehaviorData, played through an override of its own so the shared
// controller and the asset stay as they are.
#include <memory>

#include "pests/PestBehaviorData.h"
#include "platform/core/Reflection.h"

namespace pc {
class Animator;
class NavMeshAgent;
}  // namespace pc

class PestSetup : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<PestSetup>& t);
  // The placeholder clips of the shared pest controller.
  static constexpr const char* kIdleClip = "Idle";
  static constexpr const char* kMoveClip = "Move";
  static constexpr const char* kDeadClip = "Dead";

  std::shared_ptr<const PestBehaviorData> data;
  pc::Ref<pc::Animator> animator;
  pc::Ref<pc::NavMeshAgent> agent;

 protected:
  void OnStart() override;
};
