#include "platform/window/UiFonts.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/window/GlyphOutline.h"

namespace pc {

namespace {

constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 256;

std::vector<char> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in ? std::vector<char>(std::istreambuf_iterator<char>(in), {}) : std::vector<char>{};
}

// Glyphs are rasterised at twice the width for smoother letters at fractional positions.
constexpr int kOversampleH = 2;
constexpr int kOversampleV = 1;

int Pixels(float size) { return std::clamp(static_cast<int>(std::lround(size)), kMinPixels, kMaxPixels); }

// Grows every glyph of `font` (already in the built atlas) by `reach` pixels: its coverage in the
// atlas's alpha texture, its quad and its texture corners. The atlas's glyph padding leaves room.
void GrowGlyphs(ImFontAtlas& atlas, ImFont& font, float reach) {
  unsigned char* texels = atlas.TexPixelsAlpha8;
  const int width = atlas.TexWidth, height = atlas.TexHeight;
  if (!texels || width <= 0 || height <= 0) return;
  const float rx = reach * kOversampleH, ry = reach * kOversampleV;
  const int ex = static_cast<int>(std::ceil(rx)), ey = static_cast<int>(std::ceil(ry));
  for (ImFontGlyph& g : font.Glyphs) {
    if (!g.Visible) continue;
    const int x0 = static_cast<int>(std::lround(g.U0 * static_cast<float>(width)));
    const int x1 = static_cast<int>(std::lround(g.U1 * static_cast<float>(width)));
    const int y0 = static_cast<int>(std::lround(g.V0 * static_cast<float>(height)));
    const int y1 = static_cast<int>(std::lround(g.V1 * static_cast<float>(height)));
    if (x1 <= x0 || y1 <= y0 || x0 < ex || y0 < ey || x1 + ex > width || y1 + ey > height) continue;
    Coverage glyph{x1 - x0, y1 - y0, {}};
    for (int y = y0; y < y1; ++y) {
      const unsigned char* row = texels + static_cast<size_t>(y) * static_cast<size_t>(width);
      glyph.values.insert(glyph.values.end(), row + x0, row + x1);
    }
    const Coverage grown = GrowCoverage(glyph, rx, ry);
    for (int y = 0; y < grown.height; ++y)
      std::copy_n(&grown.values[static_cast<size_t>(y * grown.width)], grown.width,
                  texels + static_cast<size_t>(y0 - ey + y) * static_cast<size_t>(width) + static_cast<size_t>(x0 - ex));
    const float px = static_cast<float>(ex) / kOversampleH, py = static_cast<float>(ey) / kOversampleV;
    g.X0 -= px;
    g.X1 += px;
    g.Y0 -= py;
    g.Y1 += py;
    g.U0 = static_cast<float>(x0 - ex) / static_cast<float>(width);
    g.U1 = static_cast<float>(x1 + ex) / static_cast<float>(width);
    g.V0 = static_cast<float>(y0 - ey) / static_cast<float>(height);
    g.V1 = static_cast<float>(y1 + ey) / static_cast<float>(height);
  }
}

}  // namespace

float OutlineReach(float pixels) { return std::max(pixels / 16.0f, 1.0f); }

std::vector<std::filesystem::path> FontCandidates(FontStyle style) {
  const char* name = style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::filesystem::path> out;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu",
                          "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"})
    out.push_back(std::filesystem::path(dir) / name);
  return out;
}

UiFonts::UiFonts() {
  for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    auto& data = files_[static_cast<int>(style)];
    for (const auto& file : FontCandidates(style))
      if (!(data = ReadFile(file)).empty()) break;
  }
  if (files_[1].empty()) files_[1] = files_[0];
  if (!HasTrueType()) log::Warning("ui: no DejaVu Sans font found (package fonts-dejavu-core); using the built-in font");
  Bake();
}

UiFont UiFonts::Get(FontStyle style, float pixels, bool outlined) {
  const Key key{static_cast<int>(style), Pixels(pixels)};
  const auto [it, added] = wanted_.try_emplace(key);
  Wanted& wanted = it->second;
  if (added || wanted.lastFrame + 1 < frame_) wanted.since = frame_;
  wanted.outlined = wanted.outlined || outlined;
  wanted.lastFrame = frame_;
  // The nearest size baked for the style, else anything.
  UiFont best;
  int bestGap = 1 << 20;
  for (const Baked& b : baked_) {
    const int gap = std::abs(b.key.second - key.second) + (b.key.first == key.first ? 0 : 1000);
    if (gap < bestGap) {
      bestGap = gap;
      best = b.font;
    }
  }
  if (!best.fill && !ImGui::GetIO().Fonts->Fonts.empty()) best.fill = ImGui::GetIO().Fonts->Fonts[0];
  if (!outlined) best.outline = nullptr;
  return best;
}

void UiFonts::Update() {
  const bool first = !started_;
  started_ = true;
  if (!Rebake() || first) return;  // the backend makes its texture in its first frame
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

bool UiFonts::IsBaked(const Key& key, const Wanted& wanted) const {
  return std::any_of(baked_.begin(), baked_.end(),
                     [&](const Baked& b) { return b.key == key && (b.font.outline || !wanted.outlined); });
}

bool UiFonts::IsDue(const Key& key, const Wanted& wanted) const {
  // Only a size drawn in the frame just shown: not one an animation passed through.
  if (wanted.lastFrame + 1 < frame_ || IsBaked(key, wanted)) return false;
  const bool styleBaked =
      std::any_of(baked_.begin(), baked_.end(), [&](const Baked& b) { return b.key.first == key.first; });
  return !styleBaked || frame_ - wanted.since >= kSettleFrames;
}

bool UiFonts::Rebake() {
  ++frame_;
  if (!HasTrueType()) return false;
  const bool due = std::any_of(wanted_.begin(), wanted_.end(), [&](const auto& w) { return IsDue(w.first, w.second); });
  if (!due) return false;
  Bake();
  return true;
}

ImFont* UiFonts::AddFont(const Key& key) {
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;  // the bytes stay ours
  config.OversampleH = kOversampleH;
  config.OversampleV = kOversampleV;
  config.PixelSnapH = true;
  auto& data = files_[key.first];
  return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                                   static_cast<float>(key.second), &config);
}

void UiFonts::Bake() {
  // Sizes not drawn for a while (those of a window size left behind) go. Of the rest, those
  // baked already and those due are baked; the passing sizes of a text whose size animates are
  // not, until they too are forgotten.
  std::erase_if(wanted_, [&](const auto& w) { return w.second.lastFrame + kKeptFrames < frame_; });
  std::vector<std::pair<Key, bool>> bake;  // and whether with an outline
  for (const auto& [key, wanted] : wanted_) {
    const bool bakedInAnyForm = IsBaked(key, Wanted{});  // with or without its outline
    if (bakedInAnyForm || IsDue(key, wanted)) bake.emplace_back(key, wanted.outlined);
  }
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  atlas.AddFontDefault();  // the console's, first: ImGui's windows use the first font
  baked_.clear();
  // Glyphs are packed this far apart, so two grown glyphs never reach into each other.
  int padding = 1;
  if (HasTrueType()) {
    for (const auto& [key, outlined] : bake) {
      if (outlined)
        padding = std::max(padding, 2 * static_cast<int>(std::ceil(OutlineReach(static_cast<float>(key.second)) * kOversampleH)) + 2);
      ImFont* font = AddFont(key);
      if (font) baked_.push_back({key, {font, outlined ? AddFont(key) : nullptr}});
    }
  }
  atlas.TexGlyphPadding = padding;
  atlas.Build();
  for (const Baked& b : baked_)
    if (b.font.outline) GrowGlyphs(atlas, *b.font.outline, OutlineReach(static_cast<float>(b.key.second)));
}

}  // namespace pc
