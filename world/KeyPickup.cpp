/*
 * Records a picked-up key in the settings store, notifies the player if there is a text to show,
 * and deactivates the key's entity.
 */
#include "world/KeyPickup.h"

#include "gameplay/GameManager.h"
#include "platform/store/SettingsStore.h"

void KeyPickup::Describe(pc::TypeBuilder<KeyPickup>& t) {
  t.Field("keyId", &KeyPickup::keyId, [](const std::string& id) {
     return id.empty() ? std::string("a key needs an identifier") : std::string();
   })
      .Field("notice", &KeyPickup::notice)
      .Op("PickUpKey", &KeyPickup::PickUpKey);
}

void KeyPickup::PickUpKey() {
  // There is a single entry, so a new key replaces the one carried before.
  pc::SettingsStore::Active().SetString("CurrentKey", keyId);
  if (GameManager* gm = GameManager::instance.Get(); gm && !notice.empty()) gm->SetNotify(notice);
  GetEntity().SetActive(false);
}
