#include "platform/window/UiRenderer.h"

#include <algorithm>
#include <cstdint>

#include "platform/window/TextLayout.h"

namespace pc {

namespace {

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImVec2 ToPoints(glm::vec2 px, float toPoints) { return ImVec2(px.x * toPoints, px.y * toPoints); }

}  // namespace

void UiRenderer::Draw(const UiDrawList& list, ImDrawList& out, float pixelsPerPoint) {
  const float toPoints = pixelsPerPoint > 0.0f ? 1.0f / pixelsPerPoint : 1.0f;
  for (const UiDrawItem& item : list.items) {
    if (const auto* rect = std::get_if<UiDrawRect>(&item.shape)) DrawRect(*rect, out, toPoints);
    else if (const auto* text = std::get_if<UiDrawText>(&item.shape)) DrawText(*text, out, toPoints);
  }
}

void UiRenderer::DrawRect(const UiDrawRect& r, ImDrawList& out, float toPoints) {
  if (r.color.a <= 0.0f) return;
  const ImVec2 min = ToPoints(r.rect.min, toPoints), max = ToPoints(r.rect.max, toPoints);
  if (r.sprite && r.sprite->texture) {
    const auto id = static_cast<intptr_t>(textures_.Get(r.sprite->texture));
    out.AddImage(reinterpret_cast<ImTextureID>(id), min, max, ImVec2(r.uvMin.x, r.uvMin.y),
                 ImVec2(r.uvMax.x, r.uvMax.y), ToImColor(r.color));
  } else {
    out.AddRectFilled(min, max, ToImColor(r.color));
  }
}

void UiRenderer::DrawText(const UiDrawText& t, ImDrawList& out, float toPoints) {
  if (t.text.empty() || t.color.a <= 0.0f || !(t.fontSize > 0.0f)) return;
  // Baked at the screen pixels it covers, drawn at the points ImGui works in.
  ImFont* font = fonts_.Get(t.style, t.fontSize);
  if (!font) return;
  const float size = t.fontSize * toPoints;
  const TextWidth width = [&](std::string_view s) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
  };
  const PixelRect rect{t.rect.min * toPoints, t.rect.max * toPoints};
  const ImU32 color = ToImColor(t.color);
  const ImU32 outline = ToImColor(t.outline);
  // The outline: the text in its colour eight times around, about a sixteenth of its height out
  // (at least one screen pixel).
  const float reach = std::max(t.fontSize / 16.0f, 1.0f) * toPoints;
  const ImVec2 around[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const TextLine& line : LayoutText(t.text, rect, size, t.alignment, width)) {
    const char* begin = line.text.data();
    const char* end = begin + line.text.size();
    if (t.outline.a > 0.0f)
      for (const ImVec2& d : around)
        out.AddText(font, size, ImVec2(line.topLeft.x + d.x * reach, line.topLeft.y + d.y * reach), outline, begin, end);
    out.AddText(font, size, ImVec2(line.topLeft.x, line.topLeft.y), color, begin, end);
  }
}

}  // namespace pc
