#pragma once
// A key lying in the level. Picking it up (a tap hook calls PickUpKey) makes it the key the
// player carries ("CurrentKey" in the settings store, which doors read), shows `notice` and
// takes the key out of the level.
#include "platform/core/Reflection.h"

class KeyPickup : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<KeyPickup>& t);

  void PickUpKey();

  std::string keyId;
  std::string notice = "You picked up a key.";
};
