#include "pests/PestHealth.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "gameplay/LevelMissionManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"

void PestHealth::Describe(pc::TypeBuilder<PestHealth>& t) {
  t.Enum("pestType", &PestHealth::pestType, {"Flying", "Ground", "Rodent"})
      .Field("health", &PestHealth::health)
      .Field("isDead", &PestHealth::isDead)
      .Field("isBeingSucked", &PestHealth::isBeingSucked)
      .Private("animator", &PestHealth::animator)
      .Private("agent", &PestHealth::agent)
      .Op("TakeDamage", &PestHealth::TakeDamage);
}

// ---------------------------------------------------------------- run points

void PestHealth::OnStart() {
  animator = GetEntity().GetComponent<pc::Animator>();
  agent = GetEntity().GetComponent<pc::NavMeshAgent>();
}

// ---------------------------------------------------------------- public operations

void PestHealth::TakeDamage(int damage) {
  if (isDead) return;
  // Damage never heals: a negative amount (a broken hook argument) is refused.
  if (damage < 0) {
    pc::log::Warning("{}: damage {} refused; damage is never negative", GetEntity().Path(), damage);
    return;
  }
  // An overkill leaves health below zero, down to the lowest value it can hold, never wrapping.
  const int64_t left = static_cast<int64_t>(health) - damage;
  health = static_cast<int32_t>(std::max<int64_t>(left, std::numeric_limits<int32_t>::min()));
  if (health <= 0) Die();
}

// ---------------------------------------------------------------- helpers

void PestHealth::Die() {
  isDead = true;
  if (pc::NavMeshAgent* a = agent.Get()) a->SetStopped(true);
  if (pc::Animator* a = animator.Get()) a->SetTrigger(kDeadTrigger);
  LevelMissionManager* mission = GetWorld().FindOne<LevelMissionManager>();
  switch (pestType) {
    case PestType::Flying:
      if (mission) mission->PestKilled();
      if (auto* navigation = GetEntity().GetComponent<pc::NavMeshAgent>()) navigation->SetEnabled(false);
      break;
    case PestType::Ground:
      if (mission) mission->PestKilled();
      ShowMarker();
      break;
    case PestType::Rodent:
      break;  // rats count toward no quota
  }
  onDeath.Fire();
}

// The marker is laid out as the first child of the pest's first child.
void PestHealth::ShowMarker() const {
  pc::Entity* first = GetEntity().Child(0);
  if (pc::Entity* marker = first ? first->Child(0) : nullptr) marker->SetActive(true);
}
