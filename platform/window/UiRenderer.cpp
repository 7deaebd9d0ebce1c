#include "platform/window/UiRenderer.h"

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
  const float size = t.fontSize * toPoints;
  const TextWidth width = [&](std::string_view s) {
    return font_->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
  };
  const PixelRect rect{t.rect.min * toPoints, t.rect.max * toPoints};
  const ImU32 color = ToImColor(t.color);
  for (const TextLine& line : LayoutText(t.text, rect, size, t.alignment, width))
    out.AddText(font_, size, ImVec2(line.topLeft.x, line.topLeft.y), color, line.text.data(),
                line.text.data() + line.text.size());
}

}  // namespace pc
