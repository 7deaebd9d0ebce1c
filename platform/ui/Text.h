#pragma once
// A text label. It does not take the pointer unless raycastTarget is set, so a label on a
// button leaves the taps to the button. A label over the 3D view gets an outline so it reads on
// light and dark walls alike:
//   {"type": "Text", "text": "Kills", "fontSize": 40, "fontStyle": "bold", "outlineColor": "#000000c0"}
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAlignment.h"

namespace pc {

class Text : public Graphic {
 public:
  static void Describe(TypeBuilder<Text>& t);

  Text() { raycastTarget = false; }
  void AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2 scale) const override;
  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }

  std::string text;
  float fontSize = 14.0f;  // reference pixels
  TextAlignment alignment;
  FontStyle fontStyle = FontStyle::Regular;
  Color outlineColor{0, 0, 0, 0};  // none while transparent
};

}  // namespace pc
