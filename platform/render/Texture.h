#pragma once
// A texture made by code from a small recipe in data, so the game ships no image files:
//   {"kind": "Texture", "name": "Tiles", "pattern": "checker", "color1": "#ddddd0",
//    "color2": "#a0a090", "size": 64, "cells": 8}
// Patterns: "solid", "checker", "stripes", "noise", "gradient", "circle", "grid", "puff" (color1
// at the centre fading smoothly to color2 at the rim: soft particles), and "picture", a small
// drawing in characters, one string per row, each character a colour of `colors` by its place in
// `palette` (any other character is transparent), scaled up to `size`:
//   {"kind": "Texture", "name": "Icon", "pattern": "picture", "size": 64, "palette": "kw",
//    "colors": ["#202020", "#ffffff"], "rows": ["..k..", ".kwk.", "kwwwk", ".kwk.", "..k.."]}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace pc {

class Texture : public Asset {
 public:
  static void Describe(TypeBuilder<Texture>& t);
  static const std::vector<std::string>& PatternNames();

  std::string pattern = "solid";
  Color color1{1, 1, 1, 1};
  Color color2{0, 0, 0, 1};
  int32_t size = 64;    // pixels per side
  int32_t cells = 8;    // checker and stripe count, grid lines
  int32_t seed = 1;     // noise
  std::vector<std::string> rows;  // picture
  std::string palette;
  std::vector<Color> colors;

  // RGBA8 pixels, size × size, row 0 at the top. Made on first use.
  const std::vector<uint8_t>& Pixels() const;

 private:
  Color PictureColor(float u, float v) const;  // u, v in 0..1, v down
  mutable std::vector<uint8_t> pixels_;
};

// A picture for UI images: a texture (or plain white) tinted by the image's colour.
class Sprite : public Asset {
 public:
  static void Describe(TypeBuilder<Sprite>& t);
  std::shared_ptr<const Texture> texture;
  Color color{1, 1, 1, 1};
};

}  // namespace pc
