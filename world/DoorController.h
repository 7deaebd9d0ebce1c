#pragma once
// A hinged door, moved by the "DoorOpen" bool of its animation controller. A door with a
// `correctKey` opens only once the settings store says the player carries that key; from its
// first opening on it stays unlocked for good (the store entry "Door" + key).
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

class DoorController : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<DoorController>& t);

  void SetDoorOpenClose();
  void TriggerEnterDoorOpen();
  void TriggerExitDoorClose();

  // Whether this door is unlocked (no key, or unlocked for good in an earlier use).
  bool Unlocked() const;
  static std::string UnlockKey(const std::string& key) { return "Door" + key; }

  std::string correctKey;
  bool isDoorOpen = false;
  pc::Ref<pc::AudioSource> doorOpenMusic;
  pc::Ref<pc::AudioSource> doorCloseMusic;

 private:
  void OpenDoor();
  void CloseDoor();
};
