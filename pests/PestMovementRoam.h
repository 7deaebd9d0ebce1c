#pragma once
// Wanders a walking pest over the navigation mesh: once it has arrived it waits a random while,
// then sends its agent to a random reachable point near it. Once the pest is dead it switches the
// agent and itself off: the body lies where it fell until the vacuum pulls it in.
#include "platform/core/Reflection.h"

class PestHealth;
namespace pc {
class NavMeshAgent;
}

class PestMovementRoam : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<PestMovementRoam>& t);

  float roamRadius = 5;
  float moveDelay = 2;  // longest wait between deciding to move and choosing where; the shortest is 1
  float waitTimeMin = 1;
  float waitTimeMax = 4;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void MoveToNewPosition();
  bool Arrived() const;

  pc::Ref<PestHealth> health;
  pc::Ref<pc::NavMeshAgent> agent;
  float nextMoveTime = 0;
};
