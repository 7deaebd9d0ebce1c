#pragma once
// The World runs the game: the live scene's entity tree, the clock, the scheduler, the systems.
//
// Order of one frame (Step):
//   main-thread queue → systems' FrameStart (input) → starts → physics steps (components'
//   OnPhysicsStep, then systems' PhysicsStep with trigger notices) → starts → OnFrame → systems'
//   Frame → due delayed calls and sequences → OnLateFrame → GUI pass → render → deferred
//   destroys → pending scene load.
//
// Lifecycle: a component is created (OnCreate) when its entity is first active in the hierarchy;
// each activation runs OnActivate; OnStart runs once, before its first OnFrame. Deactivating an
// entity deactivates its subtree (OnDeactivate) and ends the sequences of its components.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Layers.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scheduler.h"
#include "platform/core/System.h"

namespace pc {

struct TypeInfo;

namespace detail {
inline size_t NextLookupSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}
// A small number of its own for each type the world is asked about, so per-type answers sit in
// a vector rather than a map keyed by type names.
template <class T>
size_t LookupSlot() {
  static const size_t slot = NextLookupSlot();
  return slot;
}
}  // namespace detail

class World {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  // A frame runs at most this many physics steps (a long hitch drops time instead of
  // spiralling), so frames longer than kMaxSteadyDelta of scaled time leave physics behind.
  static constexpr int kMaxPhysicsStepsPerFrame = 8;
  static constexpr float kMaxSteadyDelta = kPhysicsStep * kMaxPhysicsStepsPerFrame;
  static constexpr int kQualityLevelCount = 6;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- entities
  // A new active root entity (or child of `parent`); its components run as soon as they are added.
  Entity& CreateEntity(std::string name, Entity* parent = nullptr);
  // Destroyed at the end of the frame.
  void Destroy(Entity& entity);
  void Destroy(Component& component);
  // Destroyed now (an entity that removes itself at once).
  void DestroyImmediate(Entity& entity);
  void MarkSurvivesSceneLoad(Entity& root);
  const std::vector<std::unique_ptr<Entity>>& Roots() const { return roots_; }

  // ---- lookups
  // The one component of type T on an active entity (surviving entities included).
  template <class T>
  T* FindOne() const {
    // Game code asks for the same few singletons every frame: remember the last answer while it
    // stays valid, and search all components only when it does not.
    const size_t slot = detail::LookupSlot<T>();
    if (slot >= findCache_.size()) findCache_.resize(slot + 1);
    Ref<Component>& cached = findCache_[slot];
    if (Component* c = cached.Get(); c && c->GetEntity().ActiveInHierarchy()) return static_cast<T*>(c);
    for (Component* c : allComponents_)
      if (c && c->GetEntity().ActiveInHierarchy())
        if (T* t = ComponentCast<T>(c)) {
          cached = c;
          return t;
        }
    return nullptr;
  }
  Component* FindOne(const TypeInfo& type) const;
  std::vector<Component*> FindAll(const TypeInfo& type) const;
  // Every live component of `type` (or of a type derived from it), those of inactive entities
  // and those waiting to be destroyed included, in the order FindAll gives. Kept up to date as
  // components come and go once a type has been asked for, so a lookup by type walks only the
  // components of that type instead of testing every component of the scene. The list changes
  // as components come and go: copy it to add or destroy components while walking it.
  const std::vector<Component*>& AllOfType(const TypeInfo& type) const;
  std::vector<Entity*> FindByTag(std::string_view tag) const;
  // "/A/B[1]/C": see Entity::Path. Returns nullptr when nothing matches.
  Entity* FindPath(std::string_view path) const;

  // ---- time
  void Step(float unscaledDelta);
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double Clock() const { return clock_.gameClock; }
  double UnscaledClock() const { return unscaledClock_; }
  // While a full-screen ad covers the game, the game stands still beneath it: frames go on with
  // no scaled time at all (the ads service sets this).
  void SetCovered(bool covered) { covered_ = covered; }
  bool Covered() const { return covered_; }
  uint64_t FrameCount() const { return clock_.frame; }
  Scheduler& GetScheduler() { return scheduler_; }
  std::shared_ptr<MainThreadQueue> Queue() const { return queue_; }

  // ---- scenes
  using SceneBuilder = std::function<bool(World&, const std::string& name, std::vector<Entity*>& roots)>;
  // The content layer installs how a scene name becomes staged entities (see BeginStaging).
  void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  // Loads `name` at the end of the frame, replacing every entity that does not survive loads.
  void LoadScene(std::string name) { pendingScene_ = std::move(name); }
  // Loads now (between frames: start-up, console, tests). Returns false and keeps the current
  // scene when the scene cannot be built.
  bool LoadSceneNow(const std::string& name);
  const std::string& SceneName() const { return sceneName_; }
  // Why the last failed scene load failed (for the screen), and how many loads have failed.
  // The scene builder notes the first problem it met.
  void NoteSceneLoadProblem(std::string problem) { sceneLoadProblem_ = std::move(problem); }
  const std::string& LastSceneLoadProblem() const { return sceneLoadProblem_; }
  int FailedSceneLoads() const { return failedSceneLoads_; }
  bool HasPendingSceneLoad() const { return !pendingScene_.empty(); }

  // Staging: loaders build entity trees that are not yet live (no run points, no lookups), then
  // either Commit them into the scene or drop them.
  Entity& CreateStagedEntity(std::string name, Entity* parent = nullptr);
  // Makes a staged root live, under `parent` or as a scene root, and activates its subtree.
  void CommitStaged(Entity& root, Entity* parent = nullptr);
  void DiscardStaged(Entity& root);

  // ---- application
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  void SendAppPause(bool paused);
  bool AppPaused() const { return appPaused_; }
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  int QualityLevel() const { return qualityLevel_; }
  static const char* QualityName(int level);

  // ---- systems
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    systemCache_.clear();
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    // Asked for by every ray cast and agent: each type's answer is remembered until a system comes.
    const size_t slot = detail::LookupSlot<T>();
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    SystemAnswer& answer = systemCache_[slot];
    if (!answer.known) {
      answer = {true, nullptr};
      for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) {
          answer.system = t;
          break;
        }
    }
    return static_cast<T*>(answer.system);
  }

  // ---- change counts: a cache of what the entities on some layers are like (where they are,
  // which components run) is current while these stay the same
  // Moves of entities on `layer`: a placement's first change since it was last read, so a
  // cache that has read the placements it depends on sees every later move.
  uint64_t LayerMoves(int layer) const {
    return layer >= 0 && layer < kLayerCount ? layerMoves_[static_cast<size_t>(layer)] : 0;
  }
  void NoteLayerMove(int layer) {  // from Transform
    if (layer >= 0 && layer < kLayerCount) {
      ++layerMoves_[static_cast<size_t>(layer)];
      if (watchedLayers_ >> layer & 1u) ++watchedChanges_;
    }
  }
  // Components that started or stopped running, and entities that moved to another parent, on
  // an entity on `layer` or below one on it.
  uint64_t HierarchyChanges(int layer) const {
    return layer >= 0 && layer < kLayerCount ? hierarchyChanges_[static_cast<size_t>(layer)] : 0;
  }
  // One count of both kinds on every layer any cache asked to watch: a cache that finds it as
  // it was knows at one compare that nothing changed on its layers (when it has changed, the
  // counts of the cache's own layers tell whether that was on them).
  void WatchLayers(uint32_t layerBits) { watchedLayers_ |= layerBits; }
  uint64_t WatchedChanges() const { return watchedChanges_; }

  // A T of this world's own, made on first use and kept as long as the world: state that all
  // components of one kind share, such as a cache they all read.
  template <class T>
  T& Shared() {
    // Asked for by components every frame: the lookup stays small enough to inline, the making
    // apart.
    const size_t slot = detail::LookupSlot<T>();
    if (slot < shared_.size() && shared_[slot]) [[likely]]
      return *static_cast<T*>(shared_[slot].get());
    return MakeShared<T>(slot);
  }

  // ---- moves
  // The watched entities (Transform::Watch) whose world placement changed since the last call,
  // each once, into `out` (replacing what it held); their placements are settled, so their next
  // move is reported again.
  void TakeMoved(std::vector<Ref<Entity>>& out);
  bool AnyMoved() const { return !moved_.empty(); }
  void NoteMoved(Entity& entity) { moved_.push_back(&entity); }  // from Transform

  // Used by Entity and Component; not for game code.
  void OnComponentAdded(Entity& entity, Component& component);
  void RefreshActive(Entity& entity);
  void RefreshComponent(Component& component);
  void ForgetComponent(Component& component);
  void NoteRunPointLeft(unsigned runPoint) { runPointsLeft_ |= runPoint; }  // a component said it leaves one unused

 private:
  friend class Entity;
  void UpdateHierarchy(Entity& entity, bool parentActive);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void RunStarts();
  // Calls `fn` on every running component that has not said it leaves `runPoint` unused.
  template <class F>
  void ForEachActive(unsigned runPoint, F&& fn);
  void AddToRunLists(Component& c);
  // Empties the entries of `c` (squeezed out between walks).
  void DropFromRunLists(const Component& c);
  void SqueezeRunLists();
  void DestroyNow(Entity& entity);
  void NotifyDestroy(Entity& entity);
  void FlushDestroys();
  void ReplaceScene(const std::string& name, std::vector<Entity*>& staged);

  std::vector<std::unique_ptr<Entity>> roots_;
  std::vector<std::unique_ptr<Entity>> staged_;
  std::vector<Component*> allComponents_;  // every live component, for lookups (nulls compacted)
  mutable std::vector<Ref<Component>> findCache_;  // FindOne's last answer, by lookup slot
  // AllOfType's lists, each sorted by the components' places in allComponents_.
  struct TypeList {
    const TypeInfo* type;
    std::vector<Component*> components;
  };
  mutable std::deque<TypeList> typeLists_;  // a deque: lists handed out stay where they are
  void NoteInTypeLists(Component& component);
  void DropFromTypeLists(Component& component, Component& movedIntoItsPlace);
  struct SystemAnswer {
    bool known = false;
    System* system = nullptr;
  };
  mutable std::vector<SystemAnswer> systemCache_;  // GetSystem's answers, by lookup slot
  std::vector<std::shared_ptr<void>> shared_;      // Shared's objects, by lookup slot
  std::vector<Component*> active_;         // components whose run points run, in activation order
  // For each per-frame run point, the running components that use it, in activation order: a
  // component joins at the end as it starts running, and one that stops running has its entry
  // emptied at once. Between walks, the components that left a run point unused are taken out
  // of its list, and emptied entries once there are many.
  std::array<std::vector<Component*>, 4> runLists_;
  size_t runListHoles_ = 0;     // emptied entries
  unsigned runPointsLeft_ = 0;  // run points some component has left unused since the last squeeze
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Entity>> pendingEntityDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<Ref<Entity>> moved_;
  std::shared_ptr<MainThreadQueue> queue_;
  Scheduler::Clock clock_;
  Scheduler scheduler_;
  SceneBuilder sceneBuilder_;
  std::string sceneName_;
  std::string pendingScene_;
  std::string sceneLoadProblem_;
  int failedSceneLoads_ = 0;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double unscaledClock_ = 0.0;
  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
  bool appPaused_ = false;
  bool covered_ = false;
  int qualityLevel_ = 2;
  int iterating_ = 0;
  bool activeDirty_ = false;
  static constexpr int kLayerCount = layers::kCount;
  std::array<uint64_t, kLayerCount> layerMoves_{};
  std::array<uint64_t, kLayerCount> hierarchyChanges_{};
  uint32_t watchedLayers_ = 0;
  uint64_t watchedChanges_ = 0;
  void NoteHierarchyChange(const Entity& entity);
  template <class T>
  [[gnu::noinline]] T& MakeShared(size_t slot) {
    if (slot >= shared_.size()) shared_.resize(slot + 1);
    shared_[slot] = std::make_shared<T>();
    return *static_cast<T*>(shared_[slot].get());
  }
};

}  // namespace pc
