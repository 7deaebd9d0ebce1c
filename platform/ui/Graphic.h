#pragma once
// What a UI element shows, the base of Image and Text: a colour, and whether the element takes
// the pointer on its rect (raycastTarget). Buttons, sliders and toggles tint their graphic by
// their state on top of its colour.
#include "platform/core/Reflection.h"
#include "platform/ui/UiDrawList.h"

namespace pc {

class Graphic : public Component {
 public:
  static void Describe(TypeBuilder<Graphic>& t);

  // Adds what this graphic draws in `rect`; `scale` turns reference pixels into screen pixels.
  virtual void AppendDraw(UiDrawList& out, const PixelRect& rect, glm::vec2 scale) const = 0;
  // Whether the pointer stops at this graphic's element.
  bool TakesPointer() const { return raycastTarget && IsActiveAndEnabled(); }

  void SetStateTint(Color tint) { stateTint_ = tint; }
  Color DrawColor() const { return color * stateTint_; }

  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

 protected:
  Graphic() = default;

 private:
  Color stateTint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace pc
