#pragma once
// A component: one behaviour on an entity. The World calls its run points; see World.h for the
// order within a frame and the lifecycle rules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace pc {

class Entity;
class World;
class Transform;
struct TypeInfo;
class Collider;

class Component : public Object {
 public:
  ~Component() override;

  Entity& GetEntity() const { return *entity_; }
  // Kept beside the entity (asked for by nearly every component every frame).
  World& GetWorld() const { return *world_; }
  Transform& GetTransform() const { return *transform_; }

  // Own switch of the component; it runs only while enabled and its entity is active.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return activeNow_; }
  bool IsDestroyed() const { return destroyed_; }  // destroyed, not yet removed from its entity

  const TypeInfo* Type() const { return type_; }
  const std::string& TypeName() const;

  // Runs a timed sequence owned by this component: at once up to its first wait, then from the
  // world's scheduler. It ends early when this component's entity becomes inactive or is destroyed.
  void StartSequence(Sequence sequence);
  // Calls `fn` after `seconds` of game time, unless this component is destroyed first.
  void CallAfter(float seconds, std::function<void()> fn);

 protected:
  Component() = default;

  // Run points, named in our own words. The per-frame ones left as they are tell the world so
  // the first time they run, and the world stops calling them (most components use none), so
  // an override never calls these base versions.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnStart() {}
  virtual void OnFrame() { LeaveRunPoint(kFrameRunPoint); }
  virtual void OnPhysicsStep() { LeaveRunPoint(kPhysicsStepRunPoint); }
  virtual void OnLateFrame() { LeaveRunPoint(kLateFrameRunPoint); }
  virtual void OnDeactivate() {}
  virtual void OnDestroy() {}
  virtual void OnGui() { LeaveRunPoint(kGuiRunPoint); }
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnTap() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

 private:
  friend class Entity;
  friend class World;
  friend class ComponentEvents;
  void LeaveRunPoint(unsigned runPoint);
  Entity* entity_ = nullptr;
  World* world_ = nullptr;          // the entity's
  Transform* transform_ = nullptr;  // the entity's
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeNow_ = false;
  bool destroyed_ = false;
  int runningSequences_ = 0;
  static constexpr unsigned kFrameRunPoint = 1, kPhysicsStepRunPoint = 2, kLateFrameRunPoint = 4, kGuiRunPoint = 8;
  unsigned unusedRunPoints_ = 0;
  size_t activeIndex_ = 0;  // place in the world's list of running components
  size_t lookupIndex_ = SIZE_MAX;  // place in the world's lookup list
};

namespace detail {
struct CastAnswer {
  const std::type_info* type = nullptr;  // the concrete type asked about
  std::ptrdiff_t offset = 0;             // from the component to its T, when it is one
  bool isT = false;
};
}  // namespace detail

// dynamic_cast<T*> of a component. Lookups by type ask about the same few types over and over,
// and the answer for one concrete type never changes: it is remembered (with where the T lies
// in such a component) in a small table per T, indexed by the concrete type.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  thread_local std::array<detail::CastAnswer, 16> answers{};
  const std::type_info& type = typeid(*c);
  detail::CastAnswer& answer = answers[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % answers.size()];
  if (answer.type != &type) {
    T* t = dynamic_cast<T*>(c);
    answer = {&type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0, t != nullptr};
    return t;
  }
  return answer.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + answer.offset) : nullptr;
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<const T>(const_cast<Component*>(c));
}

// Lets platform systems (physics, input, UI) deliver notices to components' protected run points.
class ComponentEvents {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerLeave(Component& c, Collider& other) { c.OnTriggerLeave(other); }
  static void Tap(Component& c) { c.OnTap(); }
  static void PointerDown(Component& c) { c.OnPointerDown(); }
  static void PointerUp(Component& c) { c.OnPointerUp(); }
  static void Gui(Component& c) { c.OnGui(); }
  static void AppPause(Component& c, bool paused) { c.OnAppPause(paused); }
  static int& RunningSequences(Component& c) { return c.runningSequences_; }
};

}  // namespace pc
