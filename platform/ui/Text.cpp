/*
 * Adds one text item to the draw list in the state-tinted colour, or none when the text is empty.
 */
#include "platform/ui/Text.h"

#include "platform/ui/UiChecks.h"

namespace pc {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize, ui_checks::AboveZero("fontSize"))
      .Field("alignment", &Text::alignment)
      .Enum("fontStyle", &Text::fontStyle, {"regular", "bold"})
      .Field("outlineColor", &Text::outlineColor)
      .Op("SetText", &Text::SetText);
}

void Text::AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2 scale) const {
  if (text.empty()) return;
  const Color color = DrawColor();
  Color outline = outlineColor;
  outline.a *= color.a;  // fades with the text
  // Only the vertical scale sizes the font: 14 reference pixels at a scale.y of 2 become 28.
  out.items.push_back({&GetEntity(), UiDrawText{rect, text, fontSize * scale.y, color, alignment, fontStyle, outline}});
}

}  // namespace pc
