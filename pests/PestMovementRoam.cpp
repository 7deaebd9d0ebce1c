#include "pests/PestMovementRoam.h"

#include "pests/PestHealth.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshWorld.h"

namespace {
constexpr float kArrivedWithin = 0.3f;
constexpr float kShortestMoveDelay = 1;
}  // namespace

void PestMovementRoam::Describe(pc::TypeBuilder<PestMovementRoam>& t) {
  t.Field("roamRadius", &PestMovementRoam::roamRadius)
      .Field("moveDelay", &PestMovementRoam::moveDelay)
      .Field("waitTimeMin", &PestMovementRoam::waitTimeMin)
      .Field("waitTimeMax", &PestMovementRoam::waitTimeMax)
      .Private("health", &PestMovementRoam::health)
      .Private("agent", &PestMovementRoam::agent)
      .Private("nextMoveTime", &PestMovementRoam::nextMoveTime);
}

// ---------------------------------------------------------------- run points

void PestMovementRoam::OnStart() {
  health = GetEntity().GetComponent<PestHealth>();
  agent = GetEntity().GetComponent<pc::NavMeshAgent>();
  MoveToNewPosition();
}

void PestMovementRoam::OnFrame() {
  if (const PestHealth* h = health.Get(); h && h->isDead) {
    // A dead pest only lies where it fell until the vacuum takes it: its agent is let go of the
    // mesh (it would set a body the vacuum pulls back on the floor), and nothing is left to decide.
    if (pc::NavMeshAgent* a = agent.Get(); a && a->Enabled()) a->SetEnabled(false);
    SetEnabled(false);
    return;
  }
  if (!Arrived()) return;
  const float now = static_cast<float>(GetWorld().Clock());
  if (now < nextMoveTime) return;
  pc::Random& random = pc::Random::Shared();
  nextMoveTime = now + random.Range(waitTimeMin, waitTimeMax);
  // A pause shorter than this delay decides again before the move lands; the later move wins.
  CallAfter(random.Range(kShortestMoveDelay, moveDelay), [this] { MoveToNewPosition(); });
}

// ---------------------------------------------------------------- helpers

void PestMovementRoam::MoveToNewPosition() {
  const glm::vec3 wanted = pc::Random::Shared().InsideUnitSphere() * roamRadius + GetTransform().Position();
  const auto* navigation = GetWorld().GetSystem<pc::NavMeshWorld>();
  pc::NavMeshHit hit;
  if (!navigation || !navigation->SamplePosition(wanted, roamRadius, pc::kAllAreas, hit)) return;
  if (pc::NavMeshAgent* a = agent.Get()) a->SetDestination(hit.position);
}

bool PestMovementRoam::Arrived() const {
  const pc::NavMeshAgent* a = agent.Get();
  return a && !a->PathPending() && a->RemainingDistance() < kArrivedWithin;
}
