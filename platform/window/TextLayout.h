#pragma once
// Where the lines of a UI text go: broken at its rect's width (words kept whole, "\n" honoured)
// and placed by its alignment. The width of a run of text comes from the caller, so the layout
// does not depend on a particular font.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/TextAlignment.h"
#include "platform/ui/UiGeometry.h"

namespace pc {

struct TextLine {
  glm::vec2 topLeft{0.0f};
  std::string_view text;  // a view into the laid-out text
};

using TextWidth = std::function<float(std::string_view)>;

std::vector<TextLine> LayoutText(std::string_view text, const PixelRect& rect, float lineHeight,
                                 TextAlignment alignment, const TextWidth& width);

}  // namespace pc
