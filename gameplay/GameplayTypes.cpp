/*
 * Makes the level controller, the mission quotas and the level clock known to the type registry,
 * each under its class name.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelMissionManager.h"
#include "gameplay/LevelTimerManager.h"

void RegisterGameplayTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<GameManager>("GameManager");
  types.Register<LevelMissionManager>("LevelMissionManager");
  types.Register<LevelTimerManager>("LevelTimerManager");
}
