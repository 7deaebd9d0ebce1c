#pragma once
// What a pest sounds like: its living sound (a mosquito's buzz, placed where it flies) plays
// while it lives and stops when it dies, and its kill sound plays once at the moment of death
// (the pest's health tells it; nothing runs a frame).
//   {"type": "PestSounds", "aliveSound": "Buzz", "killSound": "KillSound"}
#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
}

class PestHealth;

class PestSounds : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<PestSounds>& t);

  pc::Ref<pc::AudioSource> aliveSound;
  pc::Ref<pc::AudioSource> killSound;

 protected:
  void OnStart() override;

 private:
  void HearDeath();

  bool heardDead = false;
};
