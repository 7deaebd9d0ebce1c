/*
 * Checks a scene's keys and doors against each other and reports mistakes as error texts. One pass
 * collects the key ids and tests that a tap can pick each key up; a second looks up each locked
 * door's key among them. The check takes part only once AddStoryChecks has registered it.
 */
#include "world/StoryChecks.h"

#include <fmt/format.h>

#include <map>

#include "platform/content/ContentLibrary.h"
#include "world/ClickableObject.h"
#include "world/DoorController.h"
#include "world/KeyPickup.h"

namespace {

// Whether a tap on the key's own entity picks it up.
bool TapPicksUp(const KeyPickup& key) {
  const auto* tap = key.GetEntity().GetComponent<ClickableObject>();
  // Without the tag the detectors would not flag the object, so its taps would be dropped.
  if (!tap || !key.GetEntity().CompareTag("DetectItem")) return false;
  for (const pc::EventHook* hook : {&tap->ObjectPickTriggerEvent, &tap->DoorOpenCloseEvent})
    for (const auto& entry : hook->Entries())
      if (entry.op && entry.op->name == "PickUpKey" && entry.target.Get() == &key.GetEntity()) return true;
  return false;
}

void CheckDoorKeys(const std::vector<pc::Entity*>& roots, const std::string& file, std::vector<std::string>& errors) {
  std::map<std::string, bool> keys;  // key id → whether some key with it can be picked up
  for (pc::Entity* root : roots)
    root->ForEachComponentInChildren<KeyPickup>(
        [&](KeyPickup& key) {
          const bool usable = TapPicksUp(key);
          // An unusable key is entered too, so its door is not also reported as having no key.
          keys[key.keyId] = keys[key.keyId] || usable;
          if (!usable)
            errors.push_back(fmt::format("{}: {}: the key \"{}\" has no tap (a \"DetectItem\" ClickableObject) that calls PickUpKey on it",
                                         file, key.GetEntity().Path(), key.keyId));
        },
        true);
  // A separate pass, because a door may stand under an earlier root than its key.
  for (pc::Entity* root : roots)
    root->ForEachComponentInChildren<DoorController>(
        [&](DoorController& door) {
          if (!door.correctKey.empty() && !keys.contains(door.correctKey))
            errors.push_back(fmt::format("{}: {}: the door is locked with the key \"{}\", which no KeyPickup in the scene carries",
                                         file, door.GetEntity().Path(), door.correctKey));
        },
        true);
}

}  // namespace

void AddStoryChecks() { pc::ContentLibrary::AddSceneCheck("door keys", CheckDoorKeys); }
