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

void Apply(Entity& e, const PoseValues& v) {
  Transform& t = e.GetTransform();
  if (v.channels & kPosePosition) t.SetLocalPosition(v.position);
  if (v.channels & kPoseRotation) t.SetLocalRotation(v.rotation);
  if (v.channels & kPoseScale) t.SetLocalScale(v.scale);
}

}  // namespace

Entity* FindBelow(Entity& root, std::string_view path) {
  Entity* current = &root;
  while (current && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty() && segment != ".") current = current->FindChild(segment);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current;
}

void PoseBinding::Bind(Entity& root, const std::vector<const AnimationClip*>& clips) {
  Restore();
  targets_.clear();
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
        map.push_back(-1);
        continue;
      }
      auto [it, added] = indexOf.emplace(e, static_cast<int>(targets_.size()));
      if (added) {
        targets_.emplace_back(e);
        const Transform& t = e->GetTransform();
        rest_.targets.push_back({t.LocalPosition(), t.LocalRotation(), t.LocalScale(), kPoseNone});
      }
      rest_.targets[it->second].channels |= ChannelsOf(track);
      map.push_back(it->second);
    }
  }
}

void PoseBinding::Restore() const { Write(rest_); }

void PoseBinding::Write(const Pose& pose) const {
  for (size_t i = 0; i < targets_.size() && i < pose.targets.size(); ++i)
    if (Entity* e = targets_[i].Get()) Apply(*e, pose.targets[i]);
}

const std::vector<int>& PoseBinding::TrackTargets(const AnimationClip& clip) const {
  static const std::vector<int> kNone;
  const auto it = trackTargets_.find(&clip);
  return it == trackTargets_.end() ? kNone : it->second;
}

}  // namespace pc
