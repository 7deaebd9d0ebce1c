#pragma once
// The press-and-hold state of a UI element: down from the press until the release.
#include "platform/core/Reflection.h"

class ScrollButtons : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<ScrollButtons>& t) { t.Private("isDown", &ScrollButtons::isDown); }
  bool isDown = false;

 protected:
  void OnPointerDown() override { isDown = true; }
  void OnPointerUp() override { isDown = false; }
};
