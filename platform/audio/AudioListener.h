#pragma once
// The ears of the scene: put it on the camera, and sounds marked `spatial` are heard from where
// their entity is, louder near it and to the side it stands on. The most recently activated
// listener hears; with none, spatial sounds play as plain ones.
//   {"type": "AudioListener"}
#include "platform/core/Reflection.h"

namespace pc {

class AudioListener : public Component {
 public:
  static void Describe(TypeBuilder<AudioListener>& t);

 protected:
  void OnActivate() override;
};

}  // namespace pc
