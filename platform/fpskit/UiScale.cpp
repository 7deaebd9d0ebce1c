/*
 * Gives the factor by which the touch controls divide screen pixels, worked out from the current
 * screen size on each call.
 */
#include "platform/fpskit/UiScale.h"

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace pc {

float ScreenPixelsPerReferencePixel(const Entity& entity) {
  const Canvas* canvas = CanvasOf(entity);
  if (!canvas) return 1.0f;
  const Screen& s = Screen::Current();
  const float scale = canvas->ScaleFor({static_cast<float>(s.width), static_cast<float>(s.height)});
  // Callers divide by this, so zero, negative and NaN scales become 1.
  return scale > 0.0f ? scale : 1.0f;
}

}  // namespace pc
