#pragma once
// Which entities an animator moves: one target per animated path below the animator's entity,
// with the local placement each had before it was animated (its rest pose, written wherever no
// layer animates it, so a state that leaves a channel alone puts it back). A channel whose
// value is already in place is not written again: every transform write makes all cached world
// placements stale.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/Pose.h"
#include "platform/core/Object.h"

namespace pc {

class AnimationClip;
class DeferredWrite;
class TransformKeeper;
class Entity;

class PoseBinding {
 public:
  // Writes back the rest pose of the previous binding, then binds every track of `clips` (the
  // clips the animator may play) to the entities below `root` and notes their rest pose.
  void Bind(Entity& root, const std::vector<const AnimationClip*>& clips);
  // Writes the rest pose back.
  void Restore();
  // Writes the channels `pose` has to its targets.
  void Write(const Pose& pose);
  // Notes that `writer` owes every target a write, settling first what another writer owes one.
  void Owe(DeferredWrite& writer);
  // Takes back what `writer` owes the targets, without writing it.
  void Forgive(const DeferredWrite& writer);
  // Has `keeper` hear of the next write to any target. False (and nothing kept) when a target is
  // owed a write or kept by another already.
  bool Keep(TransformKeeper& keeper);
  // Takes `keeper` off the targets it keeps.
  void Release(const TransformKeeper& keeper);
  // Whether a target or anything below one is watched (Transform::Watch): the world must then
  // learn of its moves as they happen.
  bool AnyWatched() const;

  const Pose& Rest() const { return rest_; }
  size_t TargetCount() const { return targets_.size(); }
  // The target of each track of `clip` (-1: its entity does not exist); empty for an unbound clip.
  const std::vector<int>& TrackTargets(const AnimationClip& clip) const;

 private:
  // The rotation last written to a target and what its transform kept of it (normalised): the
  // same rotation again leaves that transform as it is, unless something else changed it since.
  struct WrittenRotation {
    glm::quat written{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat kept{1.0f, 0.0f, 0.0f, 0.0f};
    bool valid = false;
  };
  void Apply(size_t target, Entity& e, const PoseValues& v);

  std::vector<Ref<Entity>> targets_;
  std::vector<WrittenRotation> rotations_;
  Pose rest_;
  std::unordered_map<const AnimationClip*, std::vector<int>> trackTargets_;
};

// The entity at `path` below `root` ("" or "." is `root` itself), or nullptr.
Entity* FindBelow(Entity& root, std::string_view path);

}  // namespace pc
