#include "platform/animation/Pose.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/animation/AnimationClip.h"

namespace pc {

namespace {

// glm::slerp(x, y, 1) step for step, to the same bits, with the sine it takes twice there
// computed once: a layer at full weight or the end of a blend slerps all the way every frame.
glm::quat SlerpToEnd(const glm::quat& x, const glm::quat& y) {
  glm::quat z = y;
  float cosTheta = glm::dot(x, y);
  if (cosTheta < 0.0f) {  // the short way round
    z = -y;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - glm::epsilon<float>())
    return {glm::mix(x.w, z.w, 1.0f), glm::mix(x.x, z.x, 1.0f), glm::mix(x.y, z.y, 1.0f), glm::mix(x.z, z.z, 1.0f)};
  const float sine = std::sin(std::acos(cosTheta));
  return (std::sin(0.0f) * x + sine * z) / sine;
}

glm::quat Slerp(const glm::quat& x, const glm::quat& y, float t) {
  return t == 1.0f ? SlerpToEnd(x, y) : glm::slerp(x, y, t);
}

// out = a..b at t on the channels in `mask`.
void Mix(PoseValues& out, const PoseValues& a, const PoseValues& b, uint8_t mask, float t) {
  if (mask & kPosePosition) out.position = glm::mix(a.position, b.position, t);
  if (mask & kPoseRotation) out.rotation = Slerp(a.rotation, b.rotation, t);
  if (mask & kPoseScale) out.scale = glm::mix(a.scale, b.scale, t);
}

// The channels of `v` that are set, the others taken from `rest`.
PoseValues FillFrom(const PoseValues& v, const PoseValues& rest) {
  PoseValues out = rest;
  if (v.channels & kPosePosition) out.position = v.position;
  if (v.channels & kPoseRotation) out.rotation = v.rotation;
  if (v.channels & kPoseScale) out.scale = v.scale;
  return out;
}

}  // namespace

void Pose::Reset(size_t count) {
  targets.assign(count, PoseValues{});
}

void Pose::Sample(const AnimationClip& clip, float localTime, const std::vector<int>& trackTargets) {
  for (size_t i = 0; i < clip.tracks.size() && i < trackTargets.size(); ++i) {
    const int target = trackTargets[i];
    if (target < 0 || static_cast<size_t>(target) >= targets.size()) continue;
    const AnimationTrack& track = clip.tracks[i];
    PoseValues& v = targets[target];
    if (!track.position.Empty()) {
      v.position = track.position.Sample(localTime);
      v.channels |= kPosePosition;
    }
    if (!track.rotation.Empty()) {
      v.rotation = track.rotation.Sample(localTime);
      v.channels |= kPoseRotation;
    }
    if (!track.scale.Empty()) {
      v.scale = track.scale.Sample(localTime);
      v.channels |= kPoseScale;
    }
  }
}

void Pose::BlendFrom(const Pose& from, float t, const Pose& rest) {
  for (size_t i = 0; i < targets.size() && i < from.targets.size() && i < rest.targets.size(); ++i) {
    PoseValues& to = targets[i];
    const uint8_t mask = to.channels | from.targets[i].channels;
    const PoseValues a = FillFrom(from.targets[i], rest.targets[i]);
    const PoseValues b = FillFrom(to, rest.targets[i]);
    Mix(to, a, b, mask, t);
    to.channels = mask;
  }
}

void Pose::Overlay(const Pose& layer, float weight) {
  for (size_t i = 0; i < targets.size() && i < layer.targets.size(); ++i) {
    const PoseValues& top = layer.targets[i];
    Mix(targets[i], targets[i], top, top.channels, weight);
    targets[i].channels |= top.channels;
  }
}

}  // namespace pc
