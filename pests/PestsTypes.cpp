/*
 * Ties the pest types to the string names they are registered under.
 */
#include "pests/PestsTypes.h"

#include "pests/BetterFlyingPestMovement.h"
#include "pests/MosquitoFall.h"
#include "pests/PestAnimatorController.h"
#include "pests/PestBehaviorData.h"
#include "pests/PestHealth.h"
#include "pests/PestMovementRoam.h"
#include "pests/PestSetup.h"
#include "pests/PestSounds.h"

void RegisterPestsTypes() {
  auto& types = pc::TypeRegistry::Instance();
  types.Register<PestHealth>("PestHealth");
  types.Register<MosquitoFall>("MosquitoFall");
  types.Register<BetterFlyingPestMovement>("BetterFlyingPestMovement");
  // Assets go through a call of their own: PestBehaviorData is data that PestSetup holds by shared
  // pointer, not a component looked up on an entity.
  types.RegisterAsset<PestBehaviorData>("PestBehaviorData");
  types.Register<PestMovementRoam>("PestMovementRoam");
  types.Register<PestAnimatorController>("PestAnimatorController");
  types.Register<PestSetup>("PestSetup");
  types.Register<PestSounds>("PestSounds");
}
