#pragma once
// What the UI draws in one frame, back to front, in screen pixels: the window's drawer turns it
// into draw-list calls; tests read it.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/UiGeometry.h"

namespace pc {

// A rectangle: plain colour, or a sprite's texture multiplied by `color` (which already holds
// the sprite's own colour, the image's and any button state tint). uv is the part of the texture
// shown (a partly filled bar shows part of it), y down.
struct UiDrawRect {
  PixelRect rect;
  Color color{1.0f};
  std::shared_ptr<const Sprite> sprite;
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
};

enum class FontStyle { Regular, Bold };

// A text placed in `rect` by `alignment`; fontSize is in screen pixels. An outline whose alpha is
// above 0 is drawn around every letter.
struct UiDrawText {
  PixelRect rect;
  std::string text;
  float fontSize = 0.0f;
  Color color{1.0f};
  TextAlignment alignment;
  FontStyle style = FontStyle::Regular;
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

struct UiDrawItem {
  Ref<Entity> entity;  // the element it belongs to
  std::variant<UiDrawRect, UiDrawText> shape;
};

struct UiDrawList {
  std::vector<UiDrawItem> items;
};

}  // namespace pc
