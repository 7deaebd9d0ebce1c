#pragma once
// A pest's hit points and death. The tools hurt it through TakeDamage; when the hit points run
// out it stops, plays its death, reports the kill and, by kind, switches off its navigation or
// shows the marker that helps the player find the body.
#include <cstdint>

#include "platform/core/EventHook.h"
#include "platform/core/Reflection.h"

namespace pc {
class Animator;
class NavMeshAgent;
}  // namespace pc

class PestHealth : public pc::Component {
 public:
  enum class PestType : int32_t { Flying, Ground, Rodent };

  static void Describe(pc::TypeBuilder<PestHealth>& t);
  // The trigger of the pest's animator that plays its death.
  static constexpr const char* kDeadTrigger = "isDead";

  void TakeDamage(int damage);

  PestType pestType = PestType::Ground;
  int32_t health = 2;
  bool isDead = false;
  bool isBeingSucked = false;
  // Fired once, when the pest has died (what else goes with a death listens here).
  pc::EventHook onDeath;

 protected:
  void OnStart() override;

 private:
  void Die();
  void ShowMarker() const;

  pc::Ref<pc::Animator> animator;
  pc::Ref<pc::NavMeshAgent> agent;
};
