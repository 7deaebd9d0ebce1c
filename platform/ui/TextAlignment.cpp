/*
 * Converts between authored alignment words and the two alignment enums. Read splits the text into
 * lower-case words, assigns each to an axis through the name tables and writes the result only
 * once all words have passed. Print uses the enum values as indices into the same tables, so the
 * tables and the enums must keep the same order.
 */
#include "platform/ui/TextAlignment.h"

#include <cctype>
#include <optional>

namespace pc {

namespace {
constexpr const char* kHorizontal[] = {"left", "center", "right"};
constexpr const char* kVertical[] = {"top", "middle", "bottom"};

// "bottom-right", "top left", "topLeft" → lower-case words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words(1);
  for (const char ch : text) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '-' || c == '_') {
      // A new word opens only after a filled one, so repeated separators add no empty words.
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (std::isupper(c) && !words.back().empty()) words.emplace_back();
    words.back() += static_cast<char>(std::tolower(c));
  }
  // Empty text or a trailing separator leaves one empty word at the end.
  if (words.back().empty()) words.pop_back();
  return words;
}

template <size_t N>
std::optional<int> IndexOf(const char* const (&names)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (word == names[i]) return static_cast<int>(i);
  return std::nullopt;
}
}  // namespace

bool FieldCodec<TextAlignment>::Read(const json& j, TextAlignment& out, const ReadContext& ctx) {
  constexpr const char* kUsage = "use left, center or right and/or top, middle or bottom";
  if (!j.is_string()) {
    ctx.Error(std::string("expected an alignment text: ") + kUsage);
    return false;
  }
  std::optional<int> h, v;
  const std::vector<std::string> words = Words(j.get<std::string>());
  if (words.empty()) {
    ctx.Error(std::string("empty alignment: ") + kUsage);
    return false;
  }
  for (const std::string& word : words) {
    std::optional<int>* axis = nullptr;
    std::optional<int> index = IndexOf(kHorizontal, word);
    if (index) axis = &h;
    else if ((index = IndexOf(kVertical, word))) axis = &v;
    if (!axis) {
      ctx.Error(fmt::format("unknown alignment \"{}\": {}", word, kUsage));
      return false;
    }
    // "left right" fails here, while "top left" fills both axes.
    if (axis->has_value()) {
      ctx.Error(fmt::format("alignment \"{}\" names one axis twice", j.get<std::string>()));
      return false;
    }
    *axis = index;
  }
  // Index 1 is Center and Middle, so "top" alone gives top and centred.
  out.horizontal = static_cast<HorizontalAlign>(h.value_or(1));
  out.vertical = static_cast<VerticalAlign>(v.value_or(1));
  return true;
}

std::string FieldCodec<TextAlignment>::Print(TextAlignment a) {
  return std::string(kVertical[static_cast<int>(a.vertical)]) + " " + kHorizontal[static_cast<int>(a.horizontal)];
}

}  // namespace pc
