#pragma once
// The game's UI fonts: DejaVu Sans, regular and bold, from the system's TrueType files, baked
// into Dear ImGui's atlas at exactly the pixel sizes the UI draws (so letters are crisp at every
// UI scale and window size). A size not baked yet is drawn from the nearest one for a frame; the
// atlas is rebuilt with it before the next. Without the font files the UI falls back to ImGui's
// built-in font, with a warning.
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include <imgui.h>

#include "platform/ui/UiDrawList.h"

namespace pc {

// Where the TrueType files of a style are looked for, first found wins.
std::vector<std::filesystem::path> FontCandidates(FontStyle style);

class UiFonts {
 public:
  // Loads the files; call once the ImGui context exists, before its first frame.
  UiFonts();
  bool HasTrueType() const { return !files_[0].empty(); }

  // The font to draw `pixels`-tall text of `style` with (baked at that size, else the nearest
  // there is); remembers the size for the next bake.
  ImFont* Get(FontStyle style, float pixels);
  // Before ImGui's frame: rebakes the atlas when sizes were asked for that it lacks. The GL
  // backend's font texture is remade then. Also bakes ImGui's own font for the console.
  void Update();
  size_t BakedSizes() const { return baked_.size(); }

 private:
  using Key = std::pair<int, int>;  // style, pixels
  void Bake();

  std::vector<char> files_[2];  // regular, bold; empty when not found
  std::set<Key> wanted_;        // asked for since the last bake
  std::vector<std::pair<Key, ImFont*>> baked_;
  bool started_ = false;  // Update has run before
};

}  // namespace pc
