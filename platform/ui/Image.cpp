/*
 * Draws the image as one rectangle, cut to its filled part and tinted by the graphic's, the
 * state's and the sprite's colours.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/UiChecks.h"

namespace pc {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount, ui_checks::InUnitRange("fillAmount"))
      .Enum("fillDirection", &Image::fillDirection, UiDirectionNames())
      .Op("SetFillAmount", &Image::SetFillAmount);
}

void Image::AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2) const {
  if (fillAmount <= 0.0f) return;
  const UnitSpan part = FillSpan(fillDirection, fillAmount);
  UiDrawRect r;
  r.rect = rect.Part(part.min, part.max);
  r.color = DrawColor() * (sprite ? sprite->color : Color(1.0f));
  r.sprite = sprite;
  // The same span as the rect, so a half-filled bar shows half the sprite instead of squeezing in
  // the whole.
  r.uvMin = part.min;
  r.uvMax = part.max;
  out.items.push_back({&GetEntity(), std::move(r)});
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace pc
