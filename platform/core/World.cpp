/*
 * Owns the entity tree, decides which components run and drives them once a frame. Live and newly
 * committed entities pass through RefreshActive and UpdateHierarchy into RefreshComponent, which
 * creates, activates or deactivates a component to match its entity. Activation enters it in
 * active_, the run lists and, until it has started, the start queue; Step walks those lists.
 * Handlers may change the lists mid-walk, so leavers are emptied in place and squeezed out later,
 * while Destroy only queues refs for FlushDestroys. Changes to allComponents_ must keep the
 * lookupIndex_ values and the type lists in step.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <bit>

#include "platform/core/EntityPath.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace pc {

namespace {
// Indexed by quality level, lowest first. Raising kQualityLevelCount without adding a name here
// would leave a null pointer for QualityName to return.
constexpr const char* kQualityNames[World::kQualityLevelCount] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
}  // namespace

// scheduler_ is built from clock_ and queue_, which the class declares before it. Members are
// initialised in declaration order, so that order has to stay.
World::World() : queue_(std::make_shared<MainThreadQueue>()), scheduler_(clock_, queue_) {}

World::~World() {
  // Tear the scene down while the world (lists, scheduler) is still whole.
  staged_.clear();
  roots_.clear();
  // Systems go after the entities, so they still exist while entities and components are being
  // torn down.
  systems_.clear();
}

// ---------------------------------------------------------------- entities

Entity& World::CreateEntity(std::string name, Entity* parent) {
  auto owned = std::make_unique<Entity>(*this, std::move(name));
  Entity& e = *owned;
  e.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(owned));
  // A child of a staged parent becomes staged too, so it stays dormant until the tree is
  // committed. Otherwise the active flag is settled now, and components added later start from it.
  if (parent && parent->staged_) {
    e.staged_ = true;
  } else {
    RefreshActive(e);
  }
  return e;
}

Entity& World::CreateStagedEntity(std::string name, Entity* parent) {
  auto owned = std::make_unique<Entity>(*this, std::move(name));
  Entity& e = *owned;
  // Set without looking at the parent: a staged entity may hang under a live one. It then sits in
  // that parent's child list, not in staged_, and CommitStaged makes it live where it is.
  e.staged_ = true;
  e.parent_ = parent;
  (parent ? parent->children_ : staged_).push_back(std::move(owned));
  return e;
}

namespace {
template <class F>
void ForSubtree(Entity& e, F&& fn) {
  fn(e);
  // The child count is read again on each pass, so children that `fn` appends are visited as well.
  // An entity comes before its children.
  for (size_t i = 0; i < e.ChildCount(); ++i) ForSubtree(*e.Child(i), fn);
}
}  // namespace

void World::CommitStaged(Entity& root, Entity* parent) {
  if (!root.staged_) return;
  // Reparenting comes first, while the tree is still staged. With a parent set, the move from
  // staged_ to roots_ below is skipped.
  if (parent && parent != root.parent_) root.SetParent(parent, false);
  if (!root.parent_) {
    auto it = std::find_if(staged_.begin(), staged_.end(), [&](const auto& p) { return p.get() == &root; });
    if (it != staged_.end()) {
      roots_.push_back(std::move(*it));
      staged_.erase(it);
    }
  }
  // The whole subtree is registered before RefreshActive wakes any of it, so an OnCreate or
  // OnActivate handler can already look up components anywhere in the new tree.
  ForSubtree(root, [this](Entity& e) {
    e.staged_ = false;
    for (auto& c : e.components_) {
      c->lookupIndex_ = allComponents_.size();
      allComponents_.push_back(c.get());
      NoteInTypeLists(*c);
    }
  });
  RefreshActive(root);
}

void World::DiscardStaged(Entity& root) {
  // Live entities are left alone. A staged one is dropped by erasing its owning pointer, without
  // DestroyNow's notices, because RefreshComponent never creates components on staged entities.
  // `root` dangles afterwards.
  if (!root.staged_) return;
  auto& list = root.parent_ ? root.parent_->children_ : staged_;
  std::erase_if(list, [&](const auto& p) { return p.get() == &root; });
}

void World::Destroy(Entity& entity) {
  if (entity.pendingDestroy_ || entity.destroyed_) return;
  entity.pendingDestroy_ = true;
  pendingEntityDestroys_.push_back(&entity);
}

void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  // The same component may be queued twice; FlushDestroys skips refs that are empty or already
  // marked destroyed.
  pendingComponentDestroys_.push_back(&component);
}

void World::DestroyImmediate(Entity& entity) { DestroyNow(entity); }

void World::MarkSurvivesSceneLoad(Entity& root) {
  // ReplaceScene tests the flag on roots only, so marking a nested entity has to keep its whole
  // tree.
  Entity* top = &root;
  while (top->parent_) top = top->parent_;
  top->survivesLoad_ = true;
}

void World::NotifyDestroy(Entity& entity) {
  for (size_t i = 0; i < entity.components_.size(); ++i) {
    Component& c = *entity.components_[i];
    if (c.destroyed_) continue;
    // Marked before the callbacks, so a handler that leads back here cannot get a second
    // OnDestroy. Components that were never created get none, having had no OnCreate to undo.
    c.destroyed_ = true;
    scheduler_.CancelOwnedBy(c, true);
    if (c.created_) c.OnDestroy();
  }
  for (size_t i = 0; i < entity.children_.size(); ++i) NotifyDestroy(*entity.children_[i]);
}

void World::DestroyNow(Entity& entity) {
  if (entity.destroyed_) return;
  // The order matters: the subtree is deactivated first, so OnDeactivate runs while its components
  // are still in place, then every entity is marked, then OnDestroy runs parent first, and only
  // then is the memory released.
  entity.destroyed_ = true;
  if (!entity.staged_) UpdateHierarchy(entity, false);
  ForSubtree(entity, [](Entity& e) { e.destroyed_ = true; });
  NotifyDestroy(entity);
  auto& list = entity.parent_ ? entity.parent_->children_ : (entity.staged_ ? staged_ : roots_);
  // Searched only now, since the handlers above may have changed the owning list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &entity; });
  if (it == list.end()) return;
  // Ownership is taken out before the erase, so the entity's destructor runs when the list is
  // already consistent again.
  std::unique_ptr<Entity> doomed = std::move(*it);
  list.erase(it);
  doomed.reset();
}

void World::FlushDestroys() {
  // Handlers may queue further destroys, which the next round picks up. The limit of 16 rounds
  // stops an endless chain; what remains waits for the next flush.
  for (int round = 0; round < 16 && !(pendingEntityDestroys_.empty() && pendingComponentDestroys_.empty()); ++round) {
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c || c->destroyed_) continue;
      // Set before RefreshComponent, which then sees an unwanted component: it deactivates a
      // running one and does not create one that never woke.
      c->destroyed_ = true;
      RefreshComponent(*c);
      scheduler_.CancelOwnedBy(*c, true);
      if (c->created_) c->OnDestroy();
      auto& list = c->entity_->components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }
    auto entities = std::move(pendingEntityDestroys_);
    pendingEntityDestroys_.clear();
    for (auto& ref : entities)
      if (Entity* e = ref.Get()) DestroyNow(*e);
  }
}

// ---------------------------------------------------------------- activation

void World::OnComponentAdded(Entity& entity, Component& component) {
  if (!component.type_) component.type_ = TypeRegistry::Instance().FindFor(component);
  // Components of staged entities are neither registered nor woken here; CommitStaged does both.
  if (entity.staged_) return;
  component.lookupIndex_ = allComponents_.size();
  allComponents_.push_back(&component);
  NoteInTypeLists(component);
  RefreshComponent(component);
}

void World::ForgetComponent(Component& component) {
  // Constant-time removal from allComponents_: the last component takes the vacated place. The
  // identity test skips components that were never registered, such as those of discarded staged
  // trees.
  const size_t i = component.lookupIndex_;
  if (i < allComponents_.size() && allComponents_[i] == &component) {
    // Must run before the swap, because it searches by the lookupIndex_ values as they stand now.
    DropFromTypeLists(component, *allComponents_.back());
    allComponents_[i] = allComponents_.back();
    allComponents_[i]->lookupIndex_ = i;
    allComponents_.pop_back();
  }
  component.lookupIndex_ = SIZE_MAX;
  if (component.activeNow_) {
    if (component.entity_) NoteHierarchyChange(*component.entity_);
    component.activeNow_ = false;
    if (component.activeIndex_ < active_.size() && active_[component.activeIndex_] == &component) {
      // Emptied rather than erased: a walk over active_ may be under way, and the activeIndex_ of
      // later components must stay right.
      active_[component.activeIndex_] = nullptr;
      activeDirty_ = true;
    }
    DropFromRunLists(component);
  }
}

void World::RefreshActive(Entity& entity) {
  if (entity.staged_) return;
  const bool parentActive = entity.parent_ ? entity.parent_->activeInHierarchy_ : true;
  UpdateHierarchy(entity, parentActive);
}

void World::UpdateHierarchy(Entity& entity, bool parentActive) {
  const bool now = parentActive && entity.activeSelf_ && !entity.destroyed_;
  // An unchanged state ends the descent, so switching an entity below an inactive parent costs
  // nothing further down.
  if (now == entity.activeInHierarchy_) return;
  entity.activeInHierarchy_ = now;
  for (size_t i = 0; i < entity.components_.size(); ++i) RefreshComponent(*entity.components_[i]);
  // Passes the stored flag rather than `now`, since a component handler above may have switched
  // this entity meanwhile.
  for (size_t i = 0; i < entity.children_.size(); ++i)
    UpdateHierarchy(*entity.children_[i], entity.activeInHierarchy_);
}

void World::RefreshComponent(Component& c) {
  Entity& e = *c.entity_;
  if (e.staged_) return;
  // enabled_ is not asked here: a disabled component on an active entity still gets OnCreate, just
  // no OnActivate. created_ is set first so that a nested refresh does not create it twice.
  if (e.activeInHierarchy_ && !c.created_ && !c.destroyed_) {
    c.created_ = true;
    c.OnCreate();
  }
  // Worked out after OnCreate, which may itself have disabled the component or deactivated the
  // entity.
  const bool want = e.activeInHierarchy_ && c.enabled_ && !c.destroyed_ && c.created_;
  if (want && !c.activeNow_) {
    Activate(c);
  } else if (!want && c.activeNow_) {
    Deactivate(c);
  } else if (!e.activeInHierarchy_ && c.runningSequences_ > 0) {
    scheduler_.CancelOwnedBy(c, false);  // a disabled component's sequences end with its entity too
  }
}

void World::NoteHierarchyChange(const Entity& entity) {
  // Gathers the layers of the entity and its ancestors as bits, so a layer met twice counts once.
  // For an entity on layer 3 under one on 3 under a root on 0, the bits are 1001: the loop at the
  // end bumps count 0, clears that bit, bumps count 3 and stops.
  uint32_t layers = 0;
  for (const Entity* e = &entity; e; e = e->parent_)
    if (e->layer_ >= 0 && e->layer_ < kLayerCount) layers |= 1u << e->layer_;
  if (layers & watchedLayers_) ++watchedChanges_;
  for (; layers; layers &= layers - 1) ++hierarchyChanges_[static_cast<size_t>(std::countr_zero(layers))];
}

void World::Activate(Component& c) {
  NoteHierarchyChange(*c.entity_);
  c.activeNow_ = true;
  c.activeIndex_ = active_.size();
  active_.push_back(&c);
  AddToRunLists(c);
  // May queue a component again if it was switched off and on before starting; RunStarts checks
  // started_. OnActivate comes last, so a handler that deactivates the component finds its
  // bookkeeping complete.
  if (!c.started_) pendingStart_.push_back(&c);
  c.OnActivate();
}

void World::Deactivate(Component& c) {
  NoteHierarchyChange(*c.entity_);
  c.activeNow_ = false;
  if (c.activeIndex_ < active_.size() && active_[c.activeIndex_] == &c) {
    active_[c.activeIndex_] = nullptr;
    activeDirty_ = true;
  }
  DropFromRunLists(c);
  // Sequences belong to the entity's active life; a disabled component keeps its own.
  if (c.runningSequences_ > 0 && !c.entity_->activeInHierarchy_) scheduler_.CancelOwnedBy(c, false);
  c.OnDeactivate();
}

void World::RunStarts() {
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    // The batch is moved out because OnStart may activate others, which land in the emptied queue
    // for the next round. A component inactive at its turn is dropped, and Activate queues it
    // again later.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c || !c->activeNow_ || c->started_) continue;
      c->started_ = true;
      c->OnStart();
    }
  }
}

// `runPoint` is 0 for every running component, or a single bit whose position picks the run list:
// 4 walks runLists_[2]. Compaction happens only when no walk is in progress, as it would shift
// entries under an outer one. Walks go by index up to a count fixed at the start, since `fn` may
// grow the vector and move its storage.
template <class F>
void World::ForEachActive(unsigned runPoint, F&& fn) {
  if (iterating_ == 0) {
    if (activeDirty_) {
      std::erase(active_, nullptr);
      for (size_t i = 0; i < active_.size(); ++i) active_[i]->activeIndex_ = i;
      activeDirty_ = false;
    }
    if (runPointsLeft_ || runListHoles_ > 64) SqueezeRunLists();
  }
  ++iterating_;
  if (runPoint == 0) {
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i)
      if (Component* c = active_[i]; c && c->started_ && c->activeNow_) fn(*c);
  } else {
    // While walking, lists are not squeezed, only emptied in places. A component activated
    // meanwhile joins past the end of this walk and waits for the next; one not started yet
    // (activated since the last starts) waits for its start.
    const std::vector<Component*>& list = runLists_[static_cast<size_t>(std::countr_zero(runPoint))];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
      if (Component* c = list[i]; c && c->started_) fn(*c);
  }
  --iterating_;
}

void World::AddToRunLists(Component& c) {
  // With unusedRunPoints_ at binary 0101, the component joins lists 1 and 3 only.
  for (size_t p = 0; p < runLists_.size(); ++p)
    if (!(c.unusedRunPoints_ & (1u << p))) runLists_[p].push_back(&c);
}

void World::DropFromRunLists(const Component& c) {
  // Searches all the lists whatever unusedRunPoints_ says now, because the bits may have changed
  // since the component joined.
  for (std::vector<Component*>& list : runLists_)
    for (Component*& entry : list)
      if (entry == &c) {
        entry = nullptr;
        ++runListHoles_;
        break;
      }
}

void World::SqueezeRunLists() {
  // Holes are counted across the lists together: stopping 16 components that sit in all four makes
  // 64, which is still tolerated, and a 17th brings 68 and a full squeeze.
  const bool holes = runListHoles_ > 64;
  for (size_t p = 0; p < runLists_.size(); ++p) {
    const unsigned bit = 1u << p;
    if (holes || (runPointsLeft_ & bit))
      std::erase_if(runLists_[p], [bit](const Component* c) { return !c || (c->unusedRunPoints_ & bit); });
  }
  runPointsLeft_ = 0;
  if (holes) runListHoles_ = 0;
}

// ---------------------------------------------------------------- frame

void World::Step(float unscaledDelta) {
  ++clock_.frame;
  unscaledDeltaTime_ = unscaledDelta < 0 ? 0 : unscaledDelta;
  unscaledClock_ += unscaledDeltaTime_;
  // Being covered zeroes scaled time without touching timeScale_, so the game's own setting is
  // back in force once uncovered.
  const float scaled = covered_ ? 0.0f : unscaledDeltaTime_ * timeScale_;
  clock_.gameClock += scaled;

  queue_->Drain();
  deltaTime_ = scaled;
  for (auto& s : systems_) s->FrameStart(*this);
  RunStarts();

  physicsAccumulator_ += scaled;
  int steps = 0;
  // Handlers that read DeltaTime during physics get the fixed step; the frame's own value returns
  // after the loop.
  deltaTime_ = kPhysicsStep;
  // Unspent time carries over: 0.05 s gives two steps and leaves 0.01. The small tolerance keeps
  // rounding from delaying a step that is due. A 0.5 s hitch runs eight steps, 0.16 s, and the
  // other 0.34 is dropped.
  while (physicsAccumulator_ + 1e-6 >= kPhysicsStep) {
    physicsAccumulator_ -= kPhysicsStep;
    ForEachActive(Component::kPhysicsStepRunPoint, [](Component& c) { c.OnPhysicsStep(); });
    for (auto& s : systems_) s->PhysicsStep(*this, kPhysicsStep);
    if (++steps >= kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;
      break;
    }
  }
  deltaTime_ = scaled;
  // Catches components activated during physics, so that they start before this frame's OnFrame.
  RunStarts();

  ForEachActive(Component::kFrameRunPoint, [](Component& c) { c.OnFrame(); });
  for (auto& s : systems_) s->Frame(*this);
  if (timeScale_ > 0) scheduler_.RunDue();  // pause means pause: no sequence or delayed call moves
  ForEachActive(Component::kLateFrameRunPoint, [](Component& c) { c.OnLateFrame(); });
  ForEachActive(Component::kGuiRunPoint, [](Component& c) { c.OnGui(); });
  for (auto& s : systems_) s->Gui(*this);
  for (auto& s : systems_) s->Render(*this);

  FlushDestroys();
  if (!pendingScene_.empty()) {
    // Taken out and cleared before loading, so a LoadScene call made during the load survives for
    // the next frame.
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

// ---------------------------------------------------------------- moves

void World::TakeMoved(std::vector<Ref<Entity>>& out) {
  out.clear();
  out.swap(moved_);  // the two lists trade their storage, so steady play allocates nothing
  // Refs whose entity has gone stay in `out`, so callers must test each one.
  for (const Ref<Entity>& ref : out)
    if (Entity* e = ref.Get()) {
      e->transform_.reported_ = false;
      e->transform_.Settle();
    }
}

// ---------------------------------------------------------------- scenes

bool World::LoadSceneNow(const std::string& name) {
  if (!sceneBuilder_) {
    log::Error("Cannot load scene \"{}\": no content is loaded", name);
    sceneLoadProblem_ = fmt::format("Cannot load scene \"{}\": no content is loaded", name);
    ++failedSceneLoads_;
    return false;
  }
  std::vector<Entity*> staged;
  // Cleared so that a failure below reports what this builder noted, not the problem of an earlier
  // load.
  sceneLoadProblem_.clear();
  const bool ok = sceneBuilder_(*this, name, staged);
  if (!ok) {
    // The builder worked only on staged entities, so dropping them leaves the running scene as it
    // was.
    for (Entity* e : staged) DiscardStaged(*e);
    log::Error("Scene \"{}\" did not load; staying on \"{}\"", name, sceneName_);
    sceneLoadProblem_ = fmt::format("Scene \"{}\" did not load: {}", name,
                                    sceneLoadProblem_.empty() ? "see the log" : sceneLoadProblem_);
    ++failedSceneLoads_;
    return false;
  }
  ReplaceScene(name, staged);
  return true;
}

void World::ReplaceScene(const std::string& name, std::vector<Entity*>& staged) {
  FlushDestroys();
  // Refs are collected first because DestroyNow erases from roots_, and one root's handlers may
  // destroy another root on this list.
  std::vector<Ref<Entity>> doomed;
  for (auto& root : roots_)
    if (!root->survivesLoad_) doomed.push_back(root.get());
  for (auto& ref : doomed)
    if (Entity* e = ref.Get()) DestroyNow(*e);
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
                      pendingStart_.end());
  physicsAccumulator_ = 0;
  // The old roots are gone and the new name is set before the commit, so handlers waking in the
  // new scene see its name and do not find the old scene's components.
  sceneName_ = name;
  for (Entity* e : staged) CommitStaged(*e);
  for (auto& s : systems_) s->SceneLoaded(*this, name);
  log::Info("Scene \"{}\" loaded", name);
}

// ---------------------------------------------------------------- lookups

Component* World::FindOne(const TypeInfo& type) const {
  for (Component* c : AllOfType(type))
    if (c->GetEntity().ActiveInHierarchy()) return c;
  return nullptr;
}

std::vector<Component*> World::FindAll(const TypeInfo& type) const {
  std::vector<Component*> out;
  for (Component* c : AllOfType(type))
    if (c->GetEntity().ActiveInHierarchy()) out.push_back(c);
  return out;
}

const std::vector<Component*>& World::AllOfType(const TypeInfo& type) const {
  for (const TypeList& list : typeLists_)
    if (list.type == &type) return list.components;
  // The first request for a type scans every component once; afterwards NoteInTypeLists and
  // DropFromTypeLists maintain the list. Types are matched by address, so a TypeInfo must outlive
  // the world's use of it.
  TypeList& list = typeLists_.emplace_back(TypeList{&type, {}});
  for (Component* c : allComponents_)
    if (type.IsInstance(*c)) list.components.push_back(c);
  return list.components;
}

// A component joins at the end of allComponents_, so at the end of its lists too.
void World::NoteInTypeLists(Component& component) {
  for (TypeList& list : typeLists_)
    if (list.type->IsInstance(component)) list.components.push_back(&component);
}

// Called before `component` leaves allComponents_ and the last component takes its place there.
// The component is being destroyed (its own type is gone already), so lists are searched by place.
void World::DropFromTypeLists(Component& component, Component& movedIntoItsPlace) {
  // Take A, B, C, D at places 0 to 3, with B leaving and D moving to place 1. List [B, D] becomes
  // [D], [A, B, C] becomes [A, C], and [A, C, D] becomes [A, D, C], which matches the new order of
  // allComponents_.
  const size_t place = component.lookupIndex_;
  const bool moves = &movedIntoItsPlace != &component;
  for (TypeList& list : typeLists_) {
    std::vector<Component*>& v = list.components;
    // The moved component was last in allComponents_, so it is last in any list that holds it.
    const bool movedListed = moves && !v.empty() && v.back() == &movedIntoItsPlace;
    // Removed before the search, so that it can go back in at its new place. If the leaving
    // component is itself the last one, nothing moves and it is simply erased.
    if (movedListed) v.pop_back();
    auto at = std::lower_bound(v.begin(), v.end(), place,
                               [](const Component* c, size_t p) { return c->lookupIndex_ < p; });
    const bool listed = at != v.end() && *at == &component;
    if (listed && movedListed) *at = &movedIntoItsPlace;
    else if (listed) v.erase(at);
    else if (movedListed) v.insert(at, &movedIntoItsPlace);
  }
}

std::vector<Entity*> World::FindByTag(std::string_view tag) const {
  std::vector<Entity*> out;
  for (const auto& root : roots_)
    ForSubtree(*root, [&](Entity& e) {
      if (e.activeInHierarchy_ && e.tag_ == tag) out.push_back(&e);
    });
  return out;
}

Entity* World::FindPath(std::string_view path) const {
  // Only paths from the scene roots are accepted; an empty or relative one finds nothing.
  if (path.empty() || path[0] != '/') return nullptr;
  std::vector<Entity*> roots;
  roots.reserve(roots_.size());
  for (const auto& r : roots_) roots.push_back(r.get());
  return FindInTree(roots, path);
}

// ---------------------------------------------------------------- application

void World::SendAppPause(bool paused) {
  // Set before the callbacks, so handlers asking AppPaused get the new state. Components that are
  // inactive or not yet started are not told.
  appPaused_ = paused;
  ForEachActive(0, [paused](Component& c) { c.OnAppPause(paused); });
}

void World::SetQualityLevel(int level, bool applyExpensiveChanges) {
  // Out-of-range levels are pulled in, so 9 becomes 5 and -1 becomes 0. `applyExpensiveChanges`
  // affects only the log text here.
  const int clamped = std::clamp(level, 0, kQualityLevelCount - 1);
  if (clamped != qualityLevel_)
    log::Info("Graphics quality set to {} ({}){}", clamped, QualityName(clamped),
              applyExpensiveChanges ? "" : " without expensive changes");
  qualityLevel_ = clamped;
}

const char* World::QualityName(int level) {
  return level >= 0 && level < kQualityLevelCount ? kQualityNames[level] : "Unknown";
}

}  // namespace pc
