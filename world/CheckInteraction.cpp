#include "world/CheckInteraction.h"

#include <limits>

#include "platform/physics/PhysicsWorld.h"

void CheckInteraction::Describe(pc::TypeBuilder<CheckInteraction>& t) {
  t.Field("minInteractionDistance", &CheckInteraction::minInteractionDistance)
      .Field("rayOrigin", &CheckInteraction::rayOrigin)
      .Field("canInterect", &CheckInteraction::canInterect)
      .Private("currentReceiver", &CheckInteraction::currentReceiver)
      .Op("TargetDetectionFalse", &CheckInteraction::TargetDetectionFalse)
      .Op("TargetDetectionTrue", &CheckInteraction::TargetDetectionTrue);
}

void CheckInteraction::OnFrame() {
  if (!canInterect || !rayOrigin) return;
  const pc::Transform& origin = rayOrigin->GetTransform();
  pc::RaycastHit hit;
  if (!pc::Raycast(GetWorld(), origin.Position(), origin.Forward(), std::numeric_limits<float>::infinity(),
                   pc::layers::RaycastDefault(), hit) ||
      !hit.entity)
    return;  // into empty space: every flag stays as it is
  currentReceiver = ClickableObject::Of(*hit.entity);
  if (hit.distance < minInteractionDistance && currentReceiver) {
    if (hit.entity->CompareTag("DetectItem")) currentReceiver->clickableItem = true;
    return;
  }
  ClickableObject::SetAllDetectItems(GetWorld(), false);
}
