#pragma once
// An object the player can tap. A tap counts only while `clickableItem` is set (the detectors
// set it every frame for objects tagged "DetectItem") and fires the hook of the object's mode.
#include "platform/core/EventHook.h"

class ClickableObject : public pc::Component {
 public:
  enum class Mode { ObjectPick = 0, DoorOpenClose = 1 };
  static void Describe(pc::TypeBuilder<ClickableObject>& t);

  pc::EventHook ObjectPickTriggerEvent;
  pc::EventHook DoorOpenCloseEvent;
  Mode mode = Mode::ObjectPick;
  bool clickableItem = false;

  // Sets the flag of every active "DetectItem" object in `world` that carries one.
  static void SetAllDetectItems(pc::World& world, bool clickable);

 protected:
  void OnTap() override;
};
