#pragma once
// The look-ray detector: every frame a ray along the forward direction of `rayOrigin` makes the
// "DetectItem" object it hits tappable when the hit is nearer than `minInteractionDistance`,
// and clears every such object's flag when the hit is farther or on something untappable.
#include "platform/core/Reflection.h"
#include "world/ClickableObject.h"

class CheckInteraction : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<CheckInteraction>& t);

  void TargetDetectionFalse() { canInterect = false; }
  void TargetDetectionTrue() { canInterect = true; }

  float minInteractionDistance = 0;
  pc::Ref<pc::Entity> rayOrigin;
  bool canInterect = true;
  pc::Ref<ClickableObject> currentReceiver;  // run-time: the tappable object the last ray met within reach

 protected:
  void OnStart() override { canInterect = true; }
  void OnFrame() override;
};
