#pragma once
// Where a text sits in its rect. Authored as words: left, center or right and/or top, middle or
// bottom, in any order ("top left", "bottom-right", "topLeft"); an axis left out is centred, so
// "center" alone centres both ways.
#include "platform/core/Value.h"

namespace pc {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextAlignment {
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool operator==(const TextAlignment&) const = default;
};

template <>
struct FieldCodec<TextAlignment> {
  static bool Read(const json& j, TextAlignment& out, const ReadContext& ctx);
  static std::string Print(TextAlignment a);  // "top left"
};

}  // namespace pc
