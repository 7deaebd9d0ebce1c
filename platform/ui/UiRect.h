#pragma once
// Where a UI element sits inside its parent's rect (the canvas, for its top elements). Values are
// in the canvas's reference pixels, with the origin at the top-left and y growing downward:
//   anchorMin, anchorMax  corners of the anchor area, in 0..1 of the parent rect
//   sizeDelta             added to the anchor area's size: the whole size when the anchors meet,
//                         an inset (negative) or outset when they span
//   pivot                 the point of this rect, in 0..1 of it, that anchoredPosition places
//   anchoredPosition      offset of the pivot from the same point of the anchor area
// The defaults fill the parent. The entity's local scale scales the rect about its pivot, and
// everything below it; rotation is not applied to UI.
#include "platform/core/Reflection.h"
#include "platform/ui/UiGeometry.h"

namespace pc {

class UiRect : public Component {
 public:
  static void Describe(TypeBuilder<UiRect>& t);

  // The rect inside `parent` (screen pixels), where `scale` turns reference pixels into screen
  // pixels. Includes this entity's local scale.
  PixelRect Place(const PixelRect& parent, glm::vec2 scale) const;
  // Where the latest layout put it, in screen pixels (laid out now if the latest GUI pass did not).
  PixelRect ScreenRect() const;
  void SetScreenRect(const PixelRect& rect);  // by the UI layout

  glm::vec2 anchorMin{0.0f, 0.0f};
  glm::vec2 anchorMax{1.0f, 1.0f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{0.0f, 0.0f};

 private:
  static std::string Check(const UiRect& r);
  glm::vec2 screenMin_{0.0f};
  glm::vec2 screenSize_{0.0f};
};

}  // namespace pc
