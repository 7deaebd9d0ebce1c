/*
 * Rewrites the tappable flag of the active tagged objects each frame from their distance to this
 * entity.
 */
#include "world/ObjDetectController.h"

#include "platform/core/World.h"
#include "world/ClickableObject.h"

void ObjDetectController::Describe(pc::TypeBuilder<ObjDetectController>& t) {
  t.Private("checkTargetDetection", &ObjDetectController::checkTargetDetection)
      .Field("distanceDetector", &ObjDetectController::distanceDetector)
      .Op("TargetDetectionFalse", &ObjDetectController::TargetDetectionFalse)
      .Op("TargetDetectionTrue", &ObjDetectController::TargetDetectionTrue);
}

void ObjDetectController::OnFrame() {
  // While detection is off the flags are not cleared; they keep their last values.
  if (!checkTargetDetection) return;
  const glm::vec3 here = GetTransform().Position();
  ClickableObject::ForEachDetectItem(GetWorld(), [&](ClickableObject& c) {
    // With a limit of 3, an object at 2.9 is tappable and one at exactly 3 is not.
    c.clickableItem = glm::distance(c.GetTransform().Position(), here) < distanceDetector;
  });
}
