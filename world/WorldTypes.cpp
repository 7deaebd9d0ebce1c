/*
 * Enters component classes in the type registry, each under a string equal to its class name, then
 * adds the story checks. The string is separate from the template argument, so renaming a class
 * leaves its registered name unchanged.
 */
#include "world/WorldTypes.h"

#include "world/Activity.h"
#include "world/AnimationEventSystem.h"
#include "world/CheckInteraction.h"
#include "world/ClickableObject.h"
#include "world/DestructibleObjects.h"
#include "world/Dialogue.h"
#include "world/DialogueManager.h"
#include "world/DoorController.h"
#include "world/DrawersController.h"
#include "world/EnvActivator.h"
#include "world/GlowingNavMeshPathToTarget.h"
#include "world/InteractionReceiver.h"
#include "world/KeyPickup.h"
#include "world/ModelsAnimator.h"
#include "world/ObjDetectController.h"
#include "world/ScrollButtons.h"
#include "world/StoryChecks.h"
#include "world/TriggerEnterExitEvent.h"
#include "world/UVscroll.h"

void RegisterWorldTypes() {
  // Must stay a reference: plain auto would ask for a copy, and the entries would miss the shared
  // registry.
  auto& r = pc::TypeRegistry::Instance();
  r.Register<ClickableObject>("ClickableObject");
  r.Register<CheckInteraction>("CheckInteraction");
  r.Register<ObjDetectController>("ObjDetectController");
  r.Register<ScrollButtons>("ScrollButtons");
  r.Register<InteractionReceiver>("InteractionReceiver");
  r.Register<DoorController>("DoorController");
  r.Register<DrawersController>("DrawersController");
  r.Register<KeyPickup>("KeyPickup");
  r.Register<DialogueManager>("DialogueManager");
  r.Register<Dialogue>("Dialogue");
  // The two concrete triggers are registered, not their base TagTriggerEvent, whose protected
  // constructor needs a tag.
  r.Register<TriggerEnterExitEvent>("TriggerEnterExitEvent");
  r.Register<AiTriggerEnterExitEvent>("AiTriggerEnterExitEvent");
  r.Register<AnimationEventSystem>("AnimationEventSystem");
  r.Register<Activity>("Activity");
  r.Register<EnvActivator>("EnvActivator");
  r.Register<ModelsAnimator>("ModelsAnimator");
  r.Register<DestructibleObjects>("DestructibleObjects");
  r.Register<GlowingNavMeshPathToTarget>("GlowingNavMeshPathToTarget");
  r.Register<UVscroll>("UVscroll");
  // Adds content rules rather than a component type, so it does not go through r.
  AddStoryChecks();
}
