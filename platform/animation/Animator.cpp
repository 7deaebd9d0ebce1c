#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pc {

namespace {
const char* KindName(AnimatorParameterType type) { return type == AnimatorParameterType::Trigger ? "trigger" : "bool"; }
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller_);
  t.Private("states", &Animator::players_);
  t.Private("layerWeights", &Animator::weights_);
  t.Private("parameters", &Animator::params_);
  t.Op("SetTrigger", &Animator::SetTrigger);
  t.Op("ResetTrigger", &Animator::ResetTrigger);
  t.Op("SetBoolTrue", &Animator::SetBoolTrue);
  t.Op("SetBoolFalse", &Animator::SetBoolFalse);
  t.Op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

// ---------------------------------------------------------------- run points

Animator::~Animator() {
  Wake();
  Forgive();
  if (system_) system_->Remove(*this);
}

void Animator::OnCreate() {
  if (auto* system = GetWorld().GetSystem<AnimationSystem>()) {
    system->Add(*this);
    system_ = system;
  }
  Sync();
}

void Animator::OnDeactivate() { Wake(); }  // not stepped while inactive: its times stop now

void Animator::OnDestroy() {
  Wake();
  Settle();  // what was posed stays posed
}

void Animator::FallAsleep(bool keep) {
  if (!system_ || !system_->Stepping(listIndex_)) return;
  if (keep && !binding_.Keep(*this)) return;
  keeping_ = keep;
  asleep_ = true;
  sleptAt_ = system_->Steps();
  ++system_->sleepers_;
}

void Animator::CountMissed() {
  const std::span<const float> missed = system_->Missed(*this, sleptAt_);
  for (AnimatorLayerPlayer& player : players_) player.PlayOn(missed);
  sleptAt_ = system_->Steps();
}

void Animator::Wake() {
  if (!asleep_) return;
  asleep_ = false;
  if (keeping_) binding_.Release(*this);
  keeping_ = false;
  --system_->sleepers_;
  CountMissed();
}

void Animator::StepFully(float dt) {
  if (!InSync()) Sync();
  if (dt <= 0) return;
  if (poseDirty_) Bind();
  if (!bound_) return;
  for (size_t i = 0; i < players_.size(); ++i) players_[i].Advance(dt, clips_[i], params_);
  // Nobody has looked since the last step: that step's pose is owed still, and this one's
  // simply takes its place (what a pose is made of changes only here, or after Settle).
  if (owed_) return;
  if (RestsAsPosed()) {
    binding_.Write(pose_);  // puts back only what something else moved
    // Until a parameter changes or something else writes a target, each step would only count
    // time on and write nothing.
    if (InSync() && AllLayersQuiet()) FallAsleep(true);
    return;
  }
  TakePoseInputs();
  // A pose made already (a held one) only puts back what something else moved: that costs no
  // more at once, and leaves the placements below it cached when nothing moved.
  if (const bool made = PoseMade(); made || binding_.AnyWatched()) {
    ApplyPose(made);
  } else {
    owed_ = true;
    binding_.Owe(*this);
  }
}

// ---------------------------------------------------------------- parameters

void Animator::SetBool(const std::string& name, bool value) {
  if (!InSync()) Sync();
  constexpr AnimatorParameterType kBool = AnimatorParameterType::Bool;
  SetParameter(FindParameter(name, &kBool), value);
}

void Animator::SetParameter(int index, bool value) {
  const uint32_t before = params_.Version();
  params_.Set(index, value);
  if (params_.Version() != before) Wake();  // a layer waiting on it may move on
}

bool Animator::GetBool(const std::string& name) const { return params_.Get(FindParameter(name, nullptr)); }

void Animator::SetTrigger(const std::string& name) {
  if (!InSync()) Sync();
  constexpr AnimatorParameterType kTrigger = AnimatorParameterType::Trigger;
  SetParameter(FindParameter(name, &kTrigger), true);
}

void Animator::ResetTrigger(const std::string& name) {
  if (!InSync()) Sync();
  constexpr AnimatorParameterType kTrigger = AnimatorParameterType::Trigger;
  SetParameter(FindParameter(name, &kTrigger), false);
}

// ---------------------------------------------------------------- states and layers

void Animator::Play(const std::string& stateName, int layer) {
  Wake();
  Sync();
  Settle();  // posed as the last step left the states
  if (!CheckLayer(layer)) return;
  const int state = bound_->layers[layer].FindState(stateName);
  if (state < 0) {
    Warn(fmt::format("layer \"{}\" has no state \"{}\"", bound_->layers[layer].name, stateName));
    return;
  }
  players_[layer].Jump(state);
}

void Animator::SetLayerWeight(int layer, float weight) {
  Wake();
  Sync();
  if (!CheckLayer(layer)) return;
  if (!std::isfinite(weight)) {
    Warn(fmt::format("layer weight {} is not a number", FormatFloat(weight)));
    return;
  }
  Settle();  // posed with the weights of the last step
  weights_[layer] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const { return CheckLayer(layer) ? weights_[layer] : 0.0f; }

std::string Animator::CurrentStateName(int layer) const {
  return CheckLayer(layer) ? players_[layer].StateName() : "none";
}

bool Animator::IsInTransition(int layer) const { return CheckLayer(layer) && players_[layer].InTransition(); }

const AnimationClip* Animator::EffectiveClip(std::string_view stateName, int layer) const {
  // From the controller and override as they are now, even before the next step catches up.
  const auto controller = RuntimeController();
  if (!controller || layer < 0 || static_cast<size_t>(layer) >= controller->layers.size()) return nullptr;
  const AnimatorLayer& l = controller->layers[layer];
  const int state = l.FindState(stateName);
  if (state < 0) return nullptr;
  const AnimationClip* clip = l.states[state].clip.get();
  return override_ ? override_->ClipFor(clip) : clip;
}

// ---------------------------------------------------------------- controller

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  Wake();
  controller_ = std::move(controller);
  override_.reset();
  Sync();
}

void Animator::SetOverride(std::shared_ptr<const AnimatorOverrideController> override) {
  Wake();
  override_ = std::move(override);
  Sync();
}

// ---------------------------------------------------------------- helpers

void Animator::Sync() {
  const std::shared_ptr<const AnimatorController>& base = RuntimeController();
  const bool newBase = base != bound_;
  const uint32_t version = override_ ? override_->Version() : 0;
  const bool newClips = newBase || override_ != boundOverride_ || version != boundOverrideVersion_;
  if (newClips) Settle();  // an owed pose is made of the clips played until now
  if (newBase) {
    bound_ = base;
    params_.Reset(base.get());
    players_.assign(base ? base->layers.size() : 0, AnimatorLayerPlayer{});
    weights_.clear();
    for (size_t i = 0; i < players_.size(); ++i) {
      players_[i].Reset(base->layers[i]);
      weights_.push_back(base->layers[i].weight);
    }
  }
  if (newClips) {
    boundOverride_ = override_;
    boundOverrideVersion_ = version;
    BuildClipTable();
    poseDirty_ = true;
  }
}

void Animator::BuildClipTable() {
  clips_.clear();
  keptClips_.clear();
  if (!bound_) return;
  for (const AnimatorLayer& layer : bound_->layers) {
    auto& row = clips_.emplace_back();
    for (const AnimatorState& state : layer.states) {
      keptClips_.push_back(boundOverride_ ? boundOverride_->ClipFor(state.clip) : state.clip);
      row.push_back(keptClips_.back().get());
    }
  }
}

void Animator::Bind() {
  Settle();  // with the targets bound until now
  std::vector<const AnimationClip*> all;
  for (const auto& layer : clips_) all.insert(all.end(), layer.begin(), layer.end());
  binding_.Bind(GetEntity(), all);
  trackTargets_.clear();
  for (const auto& layer : clips_) {
    auto& row = trackTargets_.emplace_back();
    for (const AnimationClip* clip : layer) row.push_back(clip ? &binding_.TrackTargets(*clip) : nullptr);
  }
  poseDirty_ = false;
  poseValid_ = false;
}

int Animator::FindParameter(const std::string& name, const AnimatorParameterType* wanted) const {
  if (!bound_) {
    Warn(fmt::format("no controller, so no parameter \"{}\"", name));
    return -1;
  }
  const int index = bound_->FindParameter(name);
  if (index < 0) {
    Warn(fmt::format("controller \"{}\" has no parameter \"{}\"", bound_->name, name));
    return -1;
  }
  const AnimatorParameterType type = bound_->parameters[index].type;
  if (wanted && type != *wanted) {
    Warn(fmt::format("parameter \"{}\" is a {}, not a {}", name, KindName(type), KindName(*wanted)));
    return -1;
  }
  return index;
}

bool Animator::CheckLayer(int layer) const {
  if (layer >= 0 && static_cast<size_t>(layer) < players_.size()) return true;
  Warn(bound_ ? fmt::format("controller \"{}\" has no layer {}", bound_->name, layer)
              : fmt::format("no controller, so no layer {}", layer));
  return false;
}

void Animator::Warn(const std::string& message) const {
  if (warned_.insert(message).second) log::Warning("Animator on {}: {}", GetEntity().Path(), message);
}

Animator::LayerPoseInput Animator::PoseInput(size_t layer) const {
  LayerPoseInput in;
  in.weight = weights_[layer];
  if (in.weight <= 0) return in;  // the layer adds nothing
  const AnimatorLayerPlayer& player = players_[layer];
  in.state = player.Current().state;
  in.time = ClipTime(layer, player.Current());
  if (player.InTransition()) {
    in.fromState = player.Previous().state;
    in.fromTime = ClipTime(layer, player.Previous());
    in.blend = player.BlendFactor();
    in.blending = 1;
  }
  return in;
}

void Animator::TakePoseInputs() {
  nextInputs_.clear();
  for (size_t i = 0; i < players_.size(); ++i) nextInputs_.push_back(PoseInput(i));
}

float Animator::ClipTime(size_t layer, const StatePlayback& playback) const {
  const AnimationClip* clip = playback.state < 0 ? nullptr : clips_[layer][playback.state];
  if (!clip) return 0;
  return clip->LocalTime(playback.time, bound_->layers[layer].states[playback.state].Loops(clip));
}

void Animator::SampleState(size_t layer, int state, float time, Pose& out) const {
  const AnimationClip* clip = state < 0 ? nullptr : clips_[layer][state];
  if (clip) out.Sample(*clip, time, *trackTargets_[layer][state]);
}

bool Animator::PoseMade() const {
  return poseValid_ && std::ranges::equal(nextInputs_, poseInputs_, [](const auto& a, const auto& b) {
           return SameBits(a, b);
         });
}

bool Animator::RestsAsPosed() const {
  if (!poseValid_ || poseInputs_.size() != players_.size()) return false;
  for (size_t i = 0; i < players_.size(); ++i) {
    const LayerPoseInput& posed = poseInputs_[i];
    if (!SameBits(weights_[i], posed.weight)) return false;
    if (posed.weight <= 0) continue;
    const AnimatorLayerPlayer& player = players_[i];
    const StatePlayback& now = player.Current();
    if (player.InTransition() || posed.blending || now.state != posed.state) return false;
    const AnimationClip* clip = now.state < 0 ? nullptr : clips_[i][now.state];
    if (!clip || clip->length <= 0) continue;  // its time is 0 whatever it played
    // Held at its last key: the clip time stays its length from there on.
    if (bound_->layers[i].states[now.state].Loops(clip) || !(now.time >= clip->length) ||
        !SameBits(posed.time, clip->length))
      return false;
  }
  return true;
}

void Animator::ApplyPose(bool made) {
  // A clip held at its last key (a dead pest's) or one without length poses the same every
  // frame: the pose is made again only when what it is made of changed. It is still written,
  // which puts back what something else moved, and writes nothing that is already in place.
  if (!made) {
    std::swap(poseInputs_, nextInputs_);
    poseValid_ = true;
    const Pose& rest = binding_.Rest();
    const size_t targets = binding_.TargetCount();
    pose_ = rest;
    for (size_t i = 0; i < poseInputs_.size(); ++i) {
      const LayerPoseInput& in = poseInputs_[i];
      if (in.weight <= 0) continue;
      layerPose_.Reset(targets);
      SampleState(i, in.state, in.time, layerPose_);
      if (in.blending) {
        fromPose_.Reset(targets);
        SampleState(i, in.fromState, in.fromTime, fromPose_);
        layerPose_.BlendFrom(fromPose_, in.blend, rest);
      }
      pose_.Overlay(layerPose_, in.weight);
    }
  }
  binding_.Write(pose_);
}

void Animator::Settle() {
  if (!owed_) return;
  Wake();  // the pose is made of the states' times as they are now
  Forgive();
  TakePoseInputs();
  ApplyPose(PoseMade());
}

void Animator::Forgive() {
  if (!owed_) return;
  owed_ = false;
  binding_.Forgive(*this);
}

}  // namespace pc
