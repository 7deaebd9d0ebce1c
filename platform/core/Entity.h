#pragma once
// An entity: a named node of the scene tree with a tag, a layer, its own active flag, a transform
// and components. Owned by its parent, or by the World when it is a root.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace pc {

class World;

class Entity final : public Object {
 public:
  Entity(World& world, std::string name);
  ~Entity() override;

  World& GetWorld() const { return world_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    layerChanges_.fetch_add(1, std::memory_order_relaxed);
  }
  // How many times any entity's layer was set: a cache of layers is current while this stays.
  static uint64_t LayerChanges() { return layerChanges_.load(std::memory_order_relaxed); }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  Entity* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Entity* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  Entity* FindChild(std::string_view name) const;
  // Moves this entity under `parent` (nullptr: to the scene roots), keeping its world placement.
  void SetParent(Entity* parent, bool keepWorldPlacement = true);

  // Adds a component; it is created (and activated) at once when this entity is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddComponent(std::move(owned));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  // The first component of a registered type (or a type derived from it) on this entity: the one
  // rule every lookup by type name follows (hooks, references, overrides, the console).
  Component* FindComponent(const TypeInfo& type) const;
  // Searches this entity, then its subtree depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Calls `fn` with every component of type T on this entity and its subtree, depth first.
  template <class T, class F>
  void ForEachComponentInChildren(F&& fn, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = ComponentCast<T>(c.get())) fn(*t);
    for (const auto& child : children_) child->ForEachComponentInChildren<T>(fn, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // "/Root/Child" from the scene root; a name shared by siblings gets "[k]", the k-th from 0.
  std::string Path() const;
  bool IsDestroyed() const { return destroyed_; }
  bool SurvivesSceneLoad() const { return survivesLoad_; }
  bool IsStaged() const { return staged_; }

 private:
  friend class World;
  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::atomic<uint64_t> layerChanges_{0};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool survivesLoad_ = false;
  bool staged_ = false;  // built by a loader, not yet part of the live scene
  Entity* parent_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Entity>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pc
