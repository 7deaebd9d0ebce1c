/*
 * Adds up the ground distance the entity covers from frame to frame and, when the sum reaches a
 * stride, counts a step and plays the step source. OnActivate restarts both position and sum, so
 * movement made while inactive is not counted.
 */
#include "platform/fpskit/FootstepSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace pc {

namespace {
constexpr float kTeleport = 2.0f;  // a jump this far in one frame is a teleport, not a walk
}

void FootstepSounds::Describe(TypeBuilder<FootstepSounds>& t) {
  t.Field("step", &FootstepSounds::step)
      .Field("strideLength", &FootstepSounds::strideLength)
      .Field("pitchSpread", &FootstepSounds::pitchSpread)
      .Private("steps", &FootstepSounds::steps_);
}

void FootstepSounds::OnActivate() {
  last_ = GetTransform().Position();
  walked_ = 0;
}

void FootstepSounds::OnFrame() {
  const glm::vec3 now = GetTransform().Position();
  const glm::vec2 moved{now.x - last_.x, now.z - last_.z};  // over the ground: falls make no steps
  last_ = now;
  const float distance = std::hypot(moved.x, moved.y);
  // last_ is already updated, so a teleport is dropped whole and the next frame measures from the
  // new place. The negated test also stops on a NaN strideLength.
  if (!std::isfinite(distance) || distance > kTeleport || !(strideLength > 0)) return;
  walked_ += distance;
  if (walked_ < strideLength) return;
  // The remainder carries over to keep the pace even: 1.3 walked at a stride of 1.1 leaves 0.2. A
  // frame covering several strides still makes one step.
  walked_ = std::fmod(walked_, strideLength);
  ++steps_;
  if (AudioSource* sound = step.Get()) {
    // The distribution needs its low end no higher than its high end, hence the abs; the 0.5 limit
    // keeps pitch between 0.5 and 1.5.
    const float spread = std::isfinite(pitchSpread) ? std::clamp(std::abs(pitchSpread), 0.0f, 0.5f) : 0.0f;
    sound->pitch = 1 + std::uniform_real_distribution<float>(-spread, spread)(random_);
    sound->Play();
  }
}

}  // namespace pc
