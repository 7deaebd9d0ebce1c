#pragma once
// Draws the UI's draw list through a Dear ImGui draw list: rectangles in colour, sprites as
// textures, texts in the UI font at each text's own size. The UI works in screen pixels while
// ImGui works in window points; pixelsPerPoint converts.
#include <imgui.h>

#include "platform/ui/UiDrawList.h"
#include "platform/window/GpuCache.h"

namespace pc {

class UiRenderer {
 public:
  UiRenderer(ImFont* font, TextureCache& textures) : font_(font), textures_(textures) {}
  void Draw(const UiDrawList& list, ImDrawList& out, float pixelsPerPoint);

 private:
  void DrawRect(const UiDrawRect& r, ImDrawList& out, float toPoints);
  void DrawText(const UiDrawText& t, ImDrawList& out, float toPoints);
  ImFont* font_;
  TextureCache& textures_;
};

}  // namespace pc
