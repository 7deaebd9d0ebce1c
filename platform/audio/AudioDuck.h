#pragma once
// Lowers the music while its entity is active, so a notice or a line of dialogue is heard and
// read over it: put it on the panel. Every AudioSource marked `duckable` eases down to `level`
// of its volume (the lowest level of all active ducks) and back up when the last one goes.
//   {"type": "AudioDuck", "level": 0.35}
#include "platform/core/LimitedFloat.h"
#include "platform/core/Reflection.h"

namespace pc {

class AudioDuck : public Component {
 public:
  static void Describe(TypeBuilder<AudioDuck>& t);
  UnitFloat level = 0.35f;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace pc
