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

// Mostly the player looks at nothing tappable within reach and nothing is flagged: a ray as far
// as the reach tells that much, and only a flag set meanwhile needs the look's full length to
// tell a far hit, which clears it, from empty space, which keeps it.
void CheckInteraction::OnFrame() {
  if (!canInterect || !rayOrigin) return;
  const pc::Transform& origin = rayOrigin->GetTransform();
  const glm::vec3 from = origin.Position(), forward = origin.Forward();
  pc::RaycastHit hit;
  currentReceiver = nullptr;
  if (!pc::Raycast(GetWorld(), from, forward, minInteractionDistance, pc::layers::RaycastDefault(), hit) &&
      (!ClickableObject::AnyDetectItemClickable(GetWorld()) ||
       !pc::Raycast(GetWorld(), from, forward, std::numeric_limits<float>::infinity(), pc::layers::RaycastDefault(),
                    hit)))
    return;  // into empty space: every flag stays as it is
  if (!hit.entity) return;
  if (ClickableObject* near = ClickableObject::Of(*hit.entity); near && hit.distance < minInteractionDistance) {
    currentReceiver = near;
    if (hit.entity->CompareTag("DetectItem")) near->clickableItem = true;
    return;
  }
  ClickableObject::SetAllDetectItems(GetWorld(), false);
}
