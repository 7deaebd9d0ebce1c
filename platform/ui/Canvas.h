#pragma once
// The root of a UI tree. It covers the whole screen and scales its reference resolution to it;
// a canvas with a higher sortOrder draws on top of (and takes the pointer before) a lower one.
// A canvas inside another canvas's tree is a root of its own.
#include "platform/core/Reflection.h"
#include "platform/ui/UiGeometry.h"

namespace pc {

class Canvas : public Component {
 public:
  static void Describe(TypeBuilder<Canvas>& t);

  // Screen pixels per reference pixel on a screen of `screen` pixels: the width's ratio and the
  // height's, blended by `match` in log space (so 2x and 0.5x at 0.5 give 1x).
  float ScaleFor(glm::vec2 screen) const;
  // The whole screen.
  static PixelRect ScreenRect(glm::vec2 screen) { return {{0.0f, 0.0f}, screen}; }

  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  float match = 0.5f;  // 0: follow the width, 1: follow the height
  int32_t sortOrder = 0;

 protected:
  // The UI system keeps the running canvases, so layouts need not search the scene.
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace pc
