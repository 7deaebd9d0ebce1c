#pragma once
// An object the player can tap. A tap counts only while `clickableItem` is set (the detectors
// set it every frame for objects tagged "DetectItem") and fires the hook of the object's mode.
#include <typeinfo>
#include <vector>

#include "platform/core/EventHook.h"
#include "platform/core/World.h"

class ClickableObject final : public pc::Component {
 public:
  enum class Mode { ObjectPick = 0, DoorOpenClose = 1 };
  static void Describe(pc::TypeBuilder<ClickableObject>& t);

  pc::EventHook ObjectPickTriggerEvent;
  pc::EventHook DoorOpenCloseEvent;
  Mode mode = Mode::ObjectPick;
  bool clickableItem = false;

  // The entity's clickable object, or nullptr. The detectors ask this of whatever their ray hits
  // every frame; nothing derives from this class, so an exact type test finds it.
  static ClickableObject* Of(const pc::Entity& entity) {
    for (const auto& c : entity.Components())
      if (typeid(*c) == typeid(ClickableObject) && !c->IsDestroyed()) return static_cast<ClickableObject*>(c.get());
    return nullptr;
  }
  // Calls `fn` with the clickable object of every active "DetectItem" entity of `world`.
  template <class F>
  static void ForEachDetectItem(const pc::World& world, F&& fn) {
    for (ClickableObject* c : running_)
      if (&c->GetWorld() == &world && c->GetEntity().CompareTag("DetectItem")) fn(*c);
  }
  // Whether an active "DetectItem" object of `world` is tappable now.
  static bool AnyDetectItemClickable(const pc::World& world) {
    for (const ClickableObject* c : running_)
      if (c->clickableItem && &c->GetWorld() == &world && c->GetEntity().CompareTag("DetectItem")) return true;
    return false;
  }
  // Sets the flag of every active "DetectItem" object in `world`.
  static void SetAllDetectItems(const pc::World& world, bool clickable) {
    ForEachDetectItem(world, [clickable](ClickableObject& c) { c.clickableItem = clickable; });
  }

  ~ClickableObject() override { std::erase(running_, this); }

 protected:
  void OnTap() override;
  // The detectors look at their objects every frame: a list of the running ones spares them a
  // walk over the whole scene.
  void OnActivate() override { running_.push_back(this); }
  void OnDeactivate() override { std::erase(running_, this); }

 private:
  static inline std::vector<ClickableObject*> running_;
};
