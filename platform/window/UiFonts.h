#pragma once
// The game's UI fonts: DejaVu Sans, regular and bold, from the system's TrueType files, baked
// into Dear ImGui's atlas at exactly the pixel sizes the UI draws (so letters are crisp at every
// UI scale and window size). A size not baked yet is drawn scaled from the nearest one baked; the
// atlas is rebuilt with it before the next frame when its style has no size baked yet, else once
// it has been drawn for kSettleFrames frames in a row, so a text whose size animates brings about
// no bake until it rests. A bake keeps the sizes drawn in the last kKeptFrames (a bake takes
// long: a text that comes and goes must not bring one about each time). A size asked for with an outline is baked a second
// time with every glyph grown by the outline's reach (a sixteenth of the size, at least a pixel),
// so an outlined text costs two draws. Without the font files the UI falls back to ImGui's
// built-in font, with a warning.
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include <imgui.h>

#include "platform/ui/UiDrawList.h"

namespace pc {

// Where the TrueType files of a style are looked for, first found wins.
std::vector<std::filesystem::path> FontCandidates(FontStyle style);

// The font a text is drawn with and, for an outlined text, its grown twin (same size and advances)
// to draw first in the outline's colour; no twin while it is not baked yet.
struct UiFont {
  ImFont* fill = nullptr;
  ImFont* outline = nullptr;
};

// How far an outline reaches out around the letters of a `pixels`-tall text, in pixels.
float OutlineReach(float pixels);

class UiFonts {
 public:
  // Loads the files; call once the ImGui context exists, before its first frame.
  UiFonts();
  bool HasTrueType() const { return !files_[0].empty(); }

  // The font to draw `pixels`-tall text of `style` with (baked at that size, else the nearest
  // there is), with its outline twin when `outlined`; remembers the size for the next bake.
  UiFont Get(FontStyle style, float pixels, bool outlined = false);
  // Before ImGui's frame: Rebake, and the GL backend's font texture is remade when it did.
  void Update();
  // Once a frame: rebakes the atlas when sizes are due that it lacks (see above), with every
  // baked or due size asked for in the last kKeptFrames; whether it did. Also bakes ImGui's own
  // font for the console.
  bool Rebake();
  size_t BakedSizes() const { return baked_.size(); }
  static constexpr uint64_t kKeptFrames = 600;
  static constexpr uint64_t kSettleFrames = 8;

 private:
  using Key = std::pair<int, int>;  // style, pixels
  struct Wanted {
    bool outlined = false;
    uint64_t lastFrame = 0;  // the last frame it was asked for
    uint64_t since = 0;      // the first frame of the unbroken run of frames up to lastFrame
  };
  struct Baked {
    Key key;
    UiFont font;
  };
  bool IsBaked(const Key& key, const Wanted& wanted) const;
  bool IsDue(const Key& key, const Wanted& wanted) const;
  void Bake();
  ImFont* AddFont(const Key& key);

  std::vector<char> files_[2];  // regular, bold; empty when not found
  std::map<Key, Wanted> wanted_;
  std::vector<Baked> baked_;
  uint64_t frame_ = 0;
  bool started_ = false;  // Update has run before
};

}  // namespace pc
