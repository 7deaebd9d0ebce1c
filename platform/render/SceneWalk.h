#pragma once
// Visits the running components of the live scene in hierarchy order (roots in order, each
// entity before its children), skipping inactive subtrees and disabled components. Rendering
// wants this order, unlike the world's lookups, so draw lists are the same from run to run.
#include "platform/core/World.h"

namespace pc {

namespace detail {
template <class T, class F>
bool WalkEntity(Entity& e, F& fn) {
  if (!e.ActiveInHierarchy()) return true;
  for (const auto& c : e.Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsActiveAndEnabled())
      if (!fn(*t)) return false;
  for (size_t i = 0; i < e.ChildCount(); ++i)
    if (!WalkEntity<T>(*e.Child(i), fn)) return false;
  return true;
}
}  // namespace detail

// Calls fn(T&) for each running component of type T until it returns false.
template <class T, class F>
void WalkRunning(World& world, F&& fn) {
  for (const auto& root : world.Roots())
    if (!detail::WalkEntity<T>(*root, fn)) return;
}

// The first running component of type T that satisfies `pred`, or nullptr.
template <class T, class P>
T* FirstRunning(World& world, P&& pred) {
  T* found = nullptr;
  WalkRunning<T>(world, [&](T& t) {
    if (!pred(t)) return true;
    found = &t;
    return false;
  });
  return found;
}

}  // namespace pc
