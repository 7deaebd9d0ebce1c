/*
 * Turns JSON into an AnimationClip and answers the two questions of playback: which time inside
 * the clip a played time falls on, and which value a curve has there. Reading goes from clip to
 * tracks to curves; each level reports its errors through the context and goes on where it can, so
 * one load shows several mistakes, but a single failure leaves no clip. Sampling relies on the key
 * order that reading enforces.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/animation/AssetReading.h"

namespace pc {

namespace {

glm::vec3 Interpolate(glm::vec3 a, glm::vec3 b, float t) { return glm::mix(a, b, t); }
glm::quat Interpolate(glm::quat a, glm::quat b, float t) { return glm::slerp(a, b, t); }  // shortest way

// Keys that pass are appended even after another has failed, so `out` may be partly filled when
// this returns false.
template <class T>
bool ReadCurve(const json& j, KeyframeCurve<T>& out, const ReadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    ctx.Error("expected a list of [time, value] keys");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const ReadContext at = ctx.At(i);
    if (!j[i].is_array() || j[i].size() != 2) {
      at.Error("expected a key as [time, value]");
      ok = false;
      continue;
    }
    Keyframe<T> key;
    if (!FieldCodec<float>::Read(j[i][0], key.time, at.At(0)) || !FieldCodec<T>::Read(j[i][1], key.value, at.At(1))) {
      ok = false;
      continue;
    }
    // Compared with the last key accepted, not the last one listed: after 0 and 0.5, both 0.3 and
    // 0.4 are refused. Equal times pass and make a jump in value.
    if (key.time < 0 || (!out.keys.empty() && key.time < out.keys.back().time)) {
      at.At(0).Error("key times must be zero or more and in order");
      ok = false;
      continue;
    }
    out.keys.push_back(key);
  }
  return ok;
}

bool ReadTrack(const json& j, AnimationTrack& track, const ReadContext& ctx) {
  if (!anim::ExpectObject(j, "a track", ctx)) return false;
  bool ok = anim::CheckKeys(j, {"path", "position", "rotation", "scale"}, ctx);
  // The read stands before `&& ok` so that it runs, and reports, even when the key check failed.
  ok = anim::ReadRequired(j, "path", track.path, ctx) && ok;
  track.path = NormalizeTrackPath(track.path);
  auto curve = [&](const char* key, auto& out) {
    if (j.contains(key)) ok = ReadCurve(j[key], out, ctx.At(key)) && ok;
  };
  curve("position", track.position);
  curve("rotation", track.rotation);
  curve("scale", track.scale);
  // Asked only while all went well: a curve that failed to read may be empty too, and would earn a
  // second, misleading error.
  if (track.position.Empty() && track.rotation.Empty() && track.scale.Empty() && ok) {
    ctx.Error("a track needs \"position\", \"rotation\" or \"scale\" keys");
    ok = false;
  }
  return ok;
}

float LastKeyTime(const AnimationTrack& track) {
  float last = 0;
  for (float t : {track.position.Empty() ? 0.0f : track.position.keys.back().time,
                  track.rotation.Empty() ? 0.0f : track.rotation.keys.back().time,
                  track.scale.Empty() ? 0.0f : track.scale.keys.back().time})
    last = std::max(last, t);
  return last;
}

bool ReadTracks(const json& j, AnimationClip& clip, const ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected a list of tracks");
    return false;
  }
  bool ok = true;
  std::set<std::string> paths;
  for (size_t i = 0; i < j.size(); ++i) {
    AnimationTrack track;
    if (!ReadTrack(j[i], track, ctx.At(i))) {
      ok = false;
      continue;
    }
    // Paths are compared after normalizing, so "." and "" count as the same target.
    if (!paths.insert(track.path).second) {
      ctx.At(i).At("path").Error(fmt::format("a second track for \"{}\"", track.path));
      ok = false;
      continue;
    }
    clip.tracks.push_back(std::move(track));
  }
  return ok;
}

}  // namespace

template <class T>
T KeyframeCurve<T>::Sample(float time) const {
  if (keys.empty()) return T{};
  // Finds the first key later than `time`. With keys at 0, 1, 1 and 2, time 1 lands on the second
  // key at 1 with factor 0, so the later of two equal keys wins.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Keyframe<T>& k) { return t < k.time; });
  if (after == keys.begin()) return keys.front().value;
  if (after == keys.end()) return keys.back().value;
  const Keyframe<T>& a = *(after - 1);
  const float span = after->time - a.time;
  return Interpolate(a.value, after->value, span > 0 ? (time - a.time) / span : 1.0f);
}

// Sample is defined in this source file, so other files can link only against the value types
// instantiated here.
template struct KeyframeCurve<glm::vec3>;
template struct KeyframeCurve<glm::quat>;

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length,
          [](const float& v) { return v < 0 ? std::string("the length must be zero or more") : std::string(); });
  t.Field("loop", &AnimationClip::loop);
}

std::shared_ptr<Asset> AnimationClip::ReadAsset(const json& j, const ReadContext& ctx) {
  auto clip = std::make_shared<AnimationClip>();
  const TypeInfo* type = TypeRegistry::Instance().Of<AnimationClip>();
  bool ok = true;
  // The plain fields come from the reflection table; the tracks have their own reader.
  for (const auto& [key, value] : j.items()) {
    if (key == "kind" || key == "name") continue;
    if (key == "tracks") {
      ok = ReadTracks(value, *clip, ctx.At(key)) && ok;
    } else if (const FieldInfo* f = type ? type->Field(key) : nullptr) {
      ok = f->read(clip.get(), value, ctx.At(key)) && ok;
    } else {
      ctx.At(key).Error(fmt::format("AnimationClip has no field \"{}\"", key));
      ok = false;
    }
  }
  // Taken after the loop, since "length" may be visited before "tracks".
  float last = 0;
  for (const auto& track : clip->tracks) last = std::max(last, LastKeyTime(track));
  // A given length may exceed the last key, whose value then holds; the small tolerance forgives
  // float rounding.
  if (!j.contains("length")) {
    clip->length = last;
  } else if (ok && last > clip->length + 1e-4f) {
    ctx.At("length").Error(fmt::format("the length must cover every key (the last is at {})", FormatFloat(last)));
    ok = false;
  }
  return ok ? clip : nullptr;
}

float AnimationClip::LocalTime(double time, bool looping) const {
  // Also keeps fmod from dividing by zero, which would give NaN.
  if (length <= 0) return 0;
  // Past the end this yields exactly `length`, which Animator::RestsAsPosed compares bit for bit.
  if (!looping) return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
  double wrapped = std::fmod(time, static_cast<double>(length));
  // fmod keeps the sign of the time: with length 2, -0.5 becomes 1.5, while 5 wraps to 1.
  if (wrapped < 0) wrapped += length;
  return static_cast<float>(wrapped);
}

std::string NormalizeTrackPath(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  if (path == ".") path = "";
  return std::string(path);
}

}  // namespace pc
