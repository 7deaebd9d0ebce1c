#pragma once
// An animation clip: keyframed local position, rotation and scale of entities below the animated
// one, addressed by relative path ("" or "." the animated entity itself, "Wings/Left" a
// descendant). Values between keys are interpolated linearly (rotations by slerp).
//   {"kind": "AnimationClip", "name": "MosquitoFly", "length": 0.2, "loop": true,
//    "tracks": [{"path": "WingL", "rotation": [[0, [0, 0, 30]], [0.1, [0, 0, -30]], [0.2, [0, 0, 30]]]}]}
// Keys are [time, value]; rotations are Euler degrees. "length" defaults to the last key's time.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace pc {

template <class T>
struct Keyframe {
  float time = 0;
  T value{};
};

// Keys in time order. Before the first key the first value holds, after the last the last one.
template <class T>
struct KeyframeCurve {
  std::vector<Keyframe<T>> keys;
  bool Empty() const { return keys.empty(); }
  T Sample(float time) const;
};

struct AnimationTrack {
  std::string path;  // "" for the animated entity itself
  KeyframeCurve<glm::vec3> position;
  KeyframeCurve<glm::quat> rotation;
  KeyframeCurve<glm::vec3> scale;
};

class AnimationClip : public Asset {
 public:
  static void Describe(TypeBuilder<AnimationClip>& t);
  static std::shared_ptr<Asset> ReadAsset(const json& j, const ReadContext& ctx);

  // Time inside the clip for a state that has played `time` seconds: wrapped when looping,
  // otherwise held at the ends.
  float LocalTime(double time, bool looping) const;

  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

// "", "." and "./" all name the animated entity itself.
std::string NormalizeTrackPath(std::string_view path);

}  // namespace pc
