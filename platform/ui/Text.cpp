#include "platform/ui/Text.h"

#include "platform/ui/UiChecks.h"

namespace pc {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize, ui_checks::AboveZero("fontSize"))
      .Field("alignment", &Text::alignment)
      .Op("SetText", &Text::SetText);
}

void Text::AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2 scale) const {
  if (text.empty()) return;
  out.items.push_back({&GetEntity(), UiDrawText{rect, text, fontSize * scale.y, DrawColor(), alignment}});
}

}  // namespace pc
