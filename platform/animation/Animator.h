#pragma once
// Plays an animator controller on its entity: keeps the parameter values, runs each layer's
// state machine on the frame's scaled time and writes the resulting pose to the entities the
// clips animate. The AnimationSystem steps it after the components' OnFrame, so parameters set
// in OnFrame show in the same frame's pose.
//   {"type": "Animator", "controller": "Pest"}
// Names that the controller does not know are warned about in the log (once per name) and
// otherwise ignored.
// The pose of a step is worked out and written only once something reads or writes a transform
// it moves (or works out a world placement below one), with exactly the values writing it at
// once would have given; a pose nobody looked at is replaced by the next step's. Animators whose
// transforms (or any below them) are watched write their pose at once.
// An animator whose steps would only count time on sleeps (see AnimationSystem).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/AnimatorLayerPlayer.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/animation/Pose.h"
#include "platform/animation/PoseBinding.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace pc {

class AnimationSystem;

class Animator : public Component, private DeferredWrite, private TransformKeeper {
 public:
  static void Describe(TypeBuilder<Animator>& t);
  ~Animator() override;

  // ---- parameters
  void SetBool(const std::string& name, bool value);
  void SetBoolTrue(const std::string& name) { SetBool(name, true); }
  void SetBoolFalse(const std::string& name) { SetBool(name, false); }
  // Reads a bool, or whether a trigger is set.
  bool GetBool(const std::string& name) const;
  // Stays set until a transition that tests it fires; setting it again changes nothing.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  // ---- states and layers
  void Play(const std::string& stateName) { Play(stateName, 0); }
  // Goes to the state at once, ending any blend on that layer.
  void Play(const std::string& stateName, int layer);
  int LayerCount() const { return static_cast<int>(players_.size()); }
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1
  float GetLayerWeight(int layer) const;
  // The state playing on `layer` (during a blend, the one blended to), or "none".
  std::string CurrentStateName(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  // What the named state plays: its clip or the override's replacement (nullptr for none).
  const AnimationClip* EffectiveClip(std::string_view stateName, int layer = 0) const;

  // Whether it sleeps through steps that would only count time on (see AnimationSystem).
  bool Sleeping() const { return asleep_; }

  // ---- controller
  // The controller in use: the authored one, or the base of the override.
  const std::shared_ptr<const AnimatorController>& RuntimeController() const {
    return override_ ? override_->Base() : controller_;
  }
  // Uses `controller` from now on (dropping any override); parameters and states start afresh.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Plays through `override` (its base becomes the controller in use). With the same base as
  // before, parameters and states carry on. nullptr goes back to the authored controller.
  void SetOverride(std::shared_ptr<const AnimatorOverrideController> override);
  const std::shared_ptr<const AnimatorOverrideController>& Override() const { return override_; }

  // One step of `dt` seconds of scaled time (the AnimationSystem calls it every frame).
  void Step(float dt) {
    if (asleep_) [[unlikely]]
      Wake();
    // Most animators spend most frames with a pose nobody looked at and every layer quiet: the
    // step only counts time on, as the whole step would, and so will the next ones until
    // something changes.
    if (owed_ && dt > 0 && !poseDirty_ && InSync() && AllLayersQuiet()) {
      for (AnimatorLayerPlayer& player : players_) player.PlayOn(dt);
      FallAsleep(false);
      return;
    }
    StepFully(dt);
  }

 protected:
  void OnCreate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class AnimationSystem;
  // Stops being stepped until woken, if the system is stepping it now; `keep`: its pose is
  // written and stays only while nothing else writes its targets.
  void FallAsleep(bool keep);
  // Adds the time missed asleep and is stepped again.
  void Wake();
  void Disturbed() override { Wake(); }
  // Adds the deltas missed asleep to the states' times, asleep still.
  void CountMissed();

  // Whether the run-time state is built for the controller and override in use (Sync has
  // nothing to do).
  bool InSync() const {
    return RuntimeController() == bound_ && override_ == boundOverride_ &&
           (!override_ || override_->Version() == boundOverrideVersion_);
  }
  bool AllLayersQuiet() const {
    for (const AnimatorLayerPlayer& player : players_)
      if (!player.Quiet(params_)) return false;
    return true;
  }
  void StepFully(float dt);
  // Catches up with a changed controller or override.
  void Sync();
  void BuildClipTable();
  // Binds the clips of every state to the entities below, after the clip table changed.
  void Bind();
  // The index of a parameter, or -1 after a warning when there is none (of type `wanted`).
  int FindParameter(const std::string& name, const AnimatorParameterType* wanted) const;
  // Sets a parameter found by FindParameter (-1: none), waking the animator if it changed.
  void SetParameter(int index, bool value);
  bool CheckLayer(int layer) const;
  void Warn(const std::string& message) const;
  // What one layer adds to the pose is made of: equal inputs (bit for bit) make an equal pose.
  struct LayerPoseInput {
    float weight = 0;
    int32_t state = -1;
    float time = 0;           // in the state's clip
    int32_t fromState = -1;   // while blending: the state blended from
    float fromTime = 0;
    float blend = 0;
    int32_t blending = 0;     // 1 while blending
  };
  LayerPoseInput PoseInput(size_t layer) const;
  // nextInputs_ from the states and weights as they are.
  void TakePoseInputs();
  float ClipTime(size_t layer, const StatePlayback& playback) const;
  void SampleState(size_t layer, int state, float time, Pose& out) const;
  // Whether pose_ is made of nextInputs_.
  bool PoseMade() const;
  // Whether the pose written last is what this step's states and weights make, known without
  // working their inputs out: every layer adds nothing, or plays on in the state it was posed in
  // with no blend, at the end of a clip that does not loop (or of none with any length). Doors
  // and drawers rest like this nearly all the time.
  bool RestsAsPosed() const;
  // Writes the pose of nextInputs_ (`made`: PoseMade(), so pose_ is it already).
  void ApplyPose(bool made);
  // Writes the pose the last step put off, if it is still owed.
  void Settle() override;
  // Takes back a pose still owed, without writing it.
  void Forgive();

  std::shared_ptr<const AnimatorController> controller_;  // authored
  std::shared_ptr<const AnimatorOverrideController> override_;

  // What the run-time state below was built for.
  std::shared_ptr<const AnimatorController> bound_;
  std::shared_ptr<const AnimatorOverrideController> boundOverride_;
  uint32_t boundOverrideVersion_ = 0;
  bool poseDirty_ = true;

  AnimatorParameters params_;
  std::vector<AnimatorLayerPlayer> players_;
  std::vector<float> weights_;
  std::vector<std::vector<const AnimationClip*>> clips_;  // [layer][state]: what each state plays
  std::vector<std::shared_ptr<const AnimationClip>> keptClips_;  // alive while a pose may use them
  std::vector<std::vector<const std::vector<int>*>> trackTargets_;  // [layer][state]: its clip's targets
  PoseBinding binding_;
  Pose pose_, layerPose_, fromPose_;  // scratch, kept to spare allocations
  // What pose_ was made from (valid since the last bind), and this frame's inputs.
  std::vector<LayerPoseInput> poseInputs_, nextInputs_;
  bool poseValid_ = false;
  // The pose of the last step is still to be written. Meanwhile its states and weights change
  // only after it is settled.
  bool owed_ = false;
  mutable std::set<std::string, std::less<>> warned_;  // each problem is logged once
  AnimationSystem* system_ = nullptr;  // that steps it, once added
  size_t listIndex_ = 0;               // its place in the system's list
  bool asleep_ = false;
  bool keeping_ = false;   // asleep with its targets kept (TransformKeeper)
  uint64_t sleptAt_ = 0;   // the system's steps when it fell asleep (or last counted on)
};

}  // namespace pc
