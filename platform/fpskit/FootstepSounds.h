#pragma once
// Footsteps that follow the player's pace: one step sound every `strideLength` units walked over
// the ground, so walking faster steps faster and standing still is silent. Each step plays the
// `step` source with a slightly different pitch, so a walk does not sound like a clock.
//   {"type": "FootstepSounds", "step": "StepSound", "strideLength": 1.1}
#include <random>

#include "platform/core/Reflection.h"

namespace pc {

class AudioSource;

class FootstepSounds : public Component {
 public:
  static void Describe(TypeBuilder<FootstepSounds>& t);

  Ref<AudioSource> step;
  float strideLength = 1.1f;  // units walked per step
  float pitchSpread = 0.08f;  // each step's pitch within 1 ± this
  int32_t StepsTaken() const { return steps_; }

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  glm::vec3 last_{0.0f};
  float walked_ = 0;  // since the last step
  int32_t steps_ = 0;
  std::minstd_rand random_{0xf007};
};

}  // namespace pc
