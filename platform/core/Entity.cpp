/*
 * Keeps the scene tree and each entity's component list consistent. Ownership of an entity sits in
 * one list of unique pointers, either its parent's children or the world's staged or root list,
 * and SetParent moves it between them. SetActive and SetParent leave the recomputing of active
 * state to the world, and skip that step while the entity is staged.
 */
#include "platform/core/Entity.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace pc {

Component* Entity::FindComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && type.IsInstance(*c)) return c.get();
  return nullptr;
}

Entity::Entity(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Entity::~Entity() {
  // Components go before children, so no component outlives the entities it may point into.
  components_.clear();
  children_.clear();
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!staged_) world_.RefreshActive(*this);
}

Entity* Entity::FindChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

void Entity::SetParent(Entity* parent, bool keepWorldPlacement) {
  if (parent == parent_ || parent == this) return;
  for (Entity* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Taken before the parent changes, so the old world placement can be put back under the new
  // parent.
  const glm::vec3 position = transform_.Position();
  const glm::quat rotation = transform_.Rotation();

  std::vector<std::unique_ptr<Entity>>& from =
      parent_ ? parent_->children_ : (staged_ ? world_.staged_ : world_.roots_);
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // A local holds ownership between the two lists; erasing a slot that still owned this entity
  // would destroy it inside its own method.
  std::unique_ptr<Entity> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  std::vector<std::unique_ptr<Entity>>& to =
      parent ? parent->children_ : (staged_ ? world_.staged_ : world_.roots_);
  to.push_back(std::move(self));
  world_.NoteHierarchyChange(*this);
  transform_.MarkMoved();
  if (keepWorldPlacement) transform_.SetPositionAndRotation(position, rotation);
  if (!staged_) world_.RefreshActive(*this);
}

Component& Entity::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // The back pointers are set before the world hears of the component, because it may be created
  // at once and its run points can use them.
  ref.entity_ = this;
  ref.world_ = &world_;
  ref.transform_ = &transform_;
  components_.push_back(std::move(component));
  world_.OnComponentAdded(*this, ref);
  return ref;
}

std::string Entity::Path() const {
  std::vector<const Entity*> chain;
  for (const Entity* e = this; e; e = e->parent_) chain.push_back(e);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Entity* e = *it;
    const auto& siblings = e->parent_ ? e->parent_->children_ : (e->staged_ ? world_.staged_ : world_.roots_);
    // For the second of three siblings called "Lamp", index ends at 1 and same at 3, giving
    // "/Lamp[1]"; a unique name gets no suffix.
    int same = 0, index = 0;
    for (const auto& s : siblings) {
      if (s->name_ != e->name_) continue;
      if (s.get() == e) index = same;
      ++same;
    }
    path += "/" + e->name_;
    if (same > 1) path += "[" + std::to_string(index) + "]";
  }
  return path;
}

}  // namespace pc
