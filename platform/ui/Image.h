#pragma once
// A rectangle on screen: a sprite, or a plain colour when it has none, tinted by `color`. A
// fillAmount below 1 shows only that part of it, growing in fillDirection (bars and gauges).
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace pc {

class Image : public Graphic {
 public:
  static void Describe(TypeBuilder<Image>& t);

  void AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2 scale) const override;
  void SetFillAmount(float amount);  // clamped to 0..1

  std::shared_ptr<const Sprite> sprite;
  float fillAmount = 1.0f;
  UiDirection fillDirection = UiDirection::LeftToRight;
};

}  // namespace pc
