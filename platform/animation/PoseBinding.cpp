/*
 * Resolves the track paths of clips to entities and carries poses onto their transforms. Bind
 * gives each distinct entity one index; targets_, rotations_ and rest_.targets run in parallel
 * under it, and trackTargets_ leads from a clip's track to it, so a pose given to Write must use
 * the indices of the latest Bind. Targets are held as Refs and looked up at each use, since an
 * entity may be gone by then.
 */
#include "platform/animation/PoseBinding.h"

#include "platform/animation/AnimationClip.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace pc {

namespace {

uint8_t ChannelsOf(const AnimationTrack& track) {
  return (track.position.Empty() ? 0 : kPosePosition) | (track.rotation.Empty() ? 0 : kPoseRotation) |
         (track.scale.Empty() ? 0 : kPoseScale);
}

// Searches the whole subtree, since moving an entity moves everything below it in the world.
bool WatchedBelow(const Entity& e) {
  if (e.GetTransform().Watched()) return true;
  for (size_t i = 0; i < e.ChildCount(); ++i)
    if (WatchedBelow(*e.Child(i))) return true;
  return false;
}

}  // namespace

Entity* FindBelow(Entity& root, std::string_view path) {
  Entity* current = &root;
  while (current && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    // Empty and "." segments stay where they are, so "./a//b" leads to the same entity as "a/b".
    if (!segment.empty() && segment != ".") current = current->FindChild(segment);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current;
}

void PoseBinding::Bind(Entity& root, const std::vector<const AnimationClip*>& clips) {
  // Must come before the clearing, which drops the old targets and rest pose. It also puts
  // animated entities back, so the placements read below are true rest values and not a moment of
  // the last animation.
  Restore();
  targets_.clear();
  rotations_.clear();
  trackTargets_.clear();
  rest_.Reset(0);
  std::unordered_map<const Entity*, int> indexOf;
  for (const AnimationClip* clip : clips) {
    if (!clip || trackTargets_.count(clip)) continue;
    std::vector<int>& map = trackTargets_[clip];
    for (const AnimationTrack& track : clip->tracks) {
      Entity* e = FindBelow(root, track.path);
      if (!e) {
        log::Warning("Animator on {}: clip \"{}\" animates \"{}\", which is not there", root.Path(), clip->name,
                     track.path);
        // The -1 holds the track's place: Pose::Sample pairs tracks and targets by position and
        // skips negative ones.
        map.push_back(-1);
        continue;
      }
      // Tracks on the same entity share one index, even across clips: the first entity gets 0, the
      // next new one 1, and a repeat of the first finds 0 again with `added` false.
      auto [it, added] = indexOf.emplace(e, static_cast<int>(targets_.size()));
      if (added) {
        targets_.emplace_back(e);
        rotations_.emplace_back();
        const Transform& t = e->GetTransform();
        rest_.targets.push_back({t.LocalPosition(), t.LocalRotation(), t.LocalScale(), kPoseNone});
      }
      // Gathers the channels of all bound tracks: position in one clip and rotation in another
      // make 1 | 2 = 3, so Restore writes those two and leaves the scale alone.
      rest_.targets[it->second].channels |= ChannelsOf(track);
      map.push_back(it->second);
    }
  }
}

void PoseBinding::Restore() { Write(rest_); }

void PoseBinding::Write(const Pose& pose) {
  for (size_t i = 0; i < targets_.size() && i < pose.targets.size(); ++i)
    if (Entity* e = targets_[i].Get()) Apply(i, *e, pose.targets[i]);
}

void PoseBinding::Owe(DeferredWrite& writer) {
  for (const Ref<Entity>& target : targets_)
    if (Entity* e = target.Get()) {
      Transform& t = e->GetTransform();
      // A transform notes a single writer, so the earlier one has to settle before it is replaced.
      if (DeferredWrite* other = t.OwedBy(); other && other != &writer) other->Settle();
      t.SetOwedBy(&writer);
    }
}

void PoseBinding::Forgive(const DeferredWrite& writer) {
  for (const Ref<Entity>& target : targets_)
    if (Entity* e = target.Get(); e && e->GetTransform().OwedBy() == &writer) e->GetTransform().SetOwedBy(nullptr);
}

bool PoseBinding::Keep(TransformKeeper& keeper) {
  // All targets are checked before the first is changed, so a refusal leaves none half kept. The
  // same keeper asking twice is refused too; it must Release first.
  for (const Ref<Entity>& target : targets_)
    if (const Entity* e = target.Get(); e && (e->GetTransform().OwedBy() || e->GetTransform().KeptBy())) return false;
  for (const Ref<Entity>& target : targets_)
    if (Entity* e = target.Get()) e->GetTransform().SetKeptBy(&keeper);
  return true;
}

void PoseBinding::Release(const TransformKeeper& keeper) {
  for (const Ref<Entity>& target : targets_)
    if (Entity* e = target.Get(); e && e->GetTransform().KeptBy() == &keeper) e->GetTransform().SetKeptBy(nullptr);
}

bool PoseBinding::AnyWatched() const {
  for (const Ref<Entity>& target : targets_)
    if (const Entity* e = target.Get(); e && WatchedBelow(*e)) return true;
  return false;
}

const std::vector<int>& PoseBinding::TrackTargets(const AnimationClip& clip) const {
  // Lets an unbound clip return a reference as well; sampling with it sets nothing.
  static const std::vector<int> kNone;
  const auto it = trackTargets_.find(&clip);
  return it == trackTargets_.end() ? kNone : it->second;
}

void PoseBinding::Apply(size_t target, Entity& e, const PoseValues& v) {
  Transform& t = e.GetTransform();
  if ((v.channels & kPosePosition) && !SameBits(t.LocalPosition(), v.position)) t.SetLocalPosition(v.position);
  if (v.channels & kPoseRotation) {
    // The transform may keep a normalised form of what it is given, so comparing v.rotation with
    // it directly could differ every time. Both are remembered instead: the write is skipped only
    // if the same input comes again and the transform still holds what it made of the last one.
    WrittenRotation& last = rotations_[target];
    if (!last.valid || !SameBits(last.written, v.rotation) || !SameBits(last.kept, t.LocalRotation())) {
      t.SetLocalRotation(v.rotation);
      last = {v.rotation, t.LocalRotation(), true};
    }
  }
  if ((v.channels & kPoseScale) && !SameBits(t.LocalScale(), v.scale)) t.SetLocalScale(v.scale);
}

}  // namespace pc
