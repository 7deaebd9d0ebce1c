#pragma once
// Which entities an animator moves: one target per animated path below the animator's entity,
// with the local placement each had before it was animated (its rest pose, written wherever no
// layer animates it, so a state that leaves a channel alone puts it back).
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/Pose.h"
#include "platform/core/Object.h"

namespace pc {

class AnimationClip;
class Entity;

class PoseBinding {
 public:
  // Writes back the rest pose of the previous binding, then binds every track of `clips` (the
  // clips the animator may play) to the entities below `root` and notes their rest pose.
  void Bind(Entity& root, const std::vector<const AnimationClip*>& clips);
  // Writes the rest pose back.
  void Restore() const;
  // Writes the channels `pose` has to its targets.
  void Write(const Pose& pose) const;

  const Pose& Rest() const { return rest_; }
  size_t TargetCount() const { return targets_.size(); }
  // The target of each track of `clip` (-1: its entity does not exist); empty for an unbound clip.
  const std::vector<int>& TrackTargets(const AnimationClip& clip) const;

 private:
  std::vector<Ref<Entity>> targets_;
  Pose rest_;
  std::unordered_map<const AnimationClip*, std::vector<int>> trackTargets_;
};

// The entity at `path` below `root` ("" or "." is `root` itself), or nullptr.
Entity* FindBelow(Entity& root, std::string_view path);

}  // namespace pc
