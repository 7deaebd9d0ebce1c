/*
 * Turns a tap into one of two hooks, picked by the object's mode, and drops the tap while the
 * object is not flagged as tappable.
 */
#include "world/ClickableObject.h"


void ClickableObject::Describe(pc::TypeBuilder<ClickableObject>& t) {
  t.Field("ObjectPickTriggerEvent", &ClickableObject::ObjectPickTriggerEvent)
      .Field("DoorOpenCloseEvent", &ClickableObject::DoorOpenCloseEvent)
      .Enum("mode", &ClickableObject::mode, {"ObjectPick", "DoorOpenClose"})
      .Field("clickableItem", &ClickableObject::clickableItem);
}

void ClickableObject::OnTap() {
  if (!clickableItem) return;
  if (mode == Mode::DoorOpenClose) DoorOpenCloseEvent.Fire();
  else if (mode == Mode::ObjectPick) ObjectPickTriggerEvent.Fire();
}
