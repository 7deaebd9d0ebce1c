#include "platform/window/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/window/TextLayout.h"

namespace pc {

namespace {

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImVec2 ToPoints(glm::vec2 px, float toPoints) { return ImVec2(px.x * toPoints, px.y * toPoints); }

// Touch areas over the 3D view are drawn all but transparent (a few 255ths): drawing one would
// change no pixel by more than that, yet software GL blends each of its pixels, half the screen
// for a look pad.
constexpr float kFaintestDrawn = 4.0f / 255.0f;

}  // namespace

void UiRenderer::Draw(const UiDrawList& list, ImDrawList& out, float pixelsPerPoint) {
  const float toPoints = pixelsPerPoint > 0.0f ? 1.0f / pixelsPerPoint : 1.0f;
  for (const UiDrawItem& item : list.items) {
    if (const auto* rect = std::get_if<UiDrawRect>(&item.shape)) DrawRect(*rect, out, toPoints);
    else if (const auto* text = std::get_if<UiDrawText>(&item.shape)) DrawText(*text, out, toPoints);
  }
}

void UiRenderer::DrawRect(const UiDrawRect& r, ImDrawList& out, float toPoints) {
  if (r.color.a < kFaintestDrawn) return;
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
  const bool outlined = t.outline.a > 0.0f;
  const UiFont font = fonts_.Get(t.style, t.fontSize, outlined);
  if (!font.fill) return;
  const float size = t.fontSize * toPoints;
  const TextWidth width = [&](std::string_view s) {
    return font.fill->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
  };
  const PixelRect rect{t.rect.min * toPoints, t.rect.max * toPoints};
  const ImU32 color = ToImColor(t.color);
  // The outline: the grown letters under the text. Its alpha is raised as three overlapping
  // layers would raise it, so a half-transparent outline still reads as a solid rim.
  Color outline = t.outline;
  outline.a = 1.0f - std::pow(1.0f - std::clamp(outline.a, 0.0f, 1.0f), 3.0f);
  const ImU32 outlineColor = ToImColor(outline);
  for (const TextLine& line : LayoutText(t.text, rect, size, t.alignment, width)) {
    const char* begin = line.text.data();
    const char* end = begin + line.text.size();
    const ImVec2 at(line.topLeft.x, line.topLeft.y);
    if (font.outline) out.AddText(font.outline, size, at, outlineColor, begin, end);
    out.AddText(font.fill, size, at, color, begin, end);
  }
}

}  // namespace pc
