#pragma once
// The distance detector: every "DetectItem" object strictly nearer than `distanceDetector` to
// this entity is tappable, every other one is not.
#include "platform/core/Reflection.h"

class ObjDetectController : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<ObjDetectController>& t);

  void TargetDetectionFalse() { checkTargetDetection = false; }
  void TargetDetectionTrue() { checkTargetDetection = true; }

  bool checkTargetDetection = false;
  float distanceDetector = 3;

 protected:
  void OnStart() override { checkTargetDetection = true; }
  void OnFrame() override;
};
