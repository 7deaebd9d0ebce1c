#pragma once
// Draws the UI's draw list through a Dear ImGui draw list: rectangles in colour, sprites as
// textures, texts in the UI fonts at each text's own size and style, outlined when they ask. The
// UI works in screen pixels while ImGui works in window points; pixelsPerPoint converts.
#include <imgui.h>

#include "platform/ui/UiDrawList.h"
#include "platform/window/GpuCache.h"
#include "platform/window/UiFonts.h"

namespace pc {

class UiRenderer {
 public:
  UiRenderer(UiFonts& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}
  void Draw(const UiDrawList& list, ImDrawList& out, float pixelsPerPoint);

 private:
  void DrawRect(const UiDrawRect& r, ImDrawList& out, float toPoints);
  void DrawText(const UiDrawText& t, ImDrawList& out, float toPoints);
  UiFonts& fonts_;
  TextureCache& textures_;
};

}  // namespace pc
