#include "platform/window/UiFonts.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace pc {

namespace {

constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 256;

std::vector<char> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in ? std::vector<char>(std::istreambuf_iterator<char>(in), {}) : std::vector<char>{};
}

int Pixels(float size) { return std::clamp(static_cast<int>(std::lround(size)), kMinPixels, kMaxPixels); }

}  // namespace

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

ImFont* UiFonts::Get(FontStyle style, float pixels) {
  const Key key{static_cast<int>(style), Pixels(pixels)};
  wanted_.insert(key);
  // The nearest size baked for the style, else anything.
  ImFont* best = nullptr;
  int bestGap = 1 << 20;
  for (const auto& [k, font] : baked_) {
    const int gap = std::abs(k.second - key.second) + (k.first == key.first ? 0 : 1000);
    if (gap < bestGap) {
      bestGap = gap;
      best = font;
    }
  }
  if (!best && !ImGui::GetIO().Fonts->Fonts.empty()) best = ImGui::GetIO().Fonts->Fonts[0];
  return best;
}

void UiFonts::Update() {
  const bool first = !started_;
  started_ = true;
  if (!HasTrueType()) return;
  const bool missing = std::any_of(wanted_.begin(), wanted_.end(), [&](const Key& k) {
    return std::none_of(baked_.begin(), baked_.end(), [&](const auto& b) { return b.first == k; });
  });
  if (!missing) return;
  Bake();
  if (first) return;  // the backend makes its texture in its first frame
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void UiFonts::Bake() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  atlas.AddFontDefault();  // the console's, first: ImGui's windows use the first font
  baked_.clear();
  if (HasTrueType()) {
    // Only what was asked for since the last bake: sizes of a window size left behind go.
    for (const Key& key : wanted_) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // the bytes stay ours
      config.OversampleH = 2;
      config.OversampleV = 1;
      config.PixelSnapH = true;
      auto& data = files_[key.first];
      ImFont* font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()),
                                                static_cast<float>(key.second), &config);
      if (font) baked_.push_back({key, font});
    }
  }
  wanted_.clear();
  atlas.Build();
}

}  // namespace pc
