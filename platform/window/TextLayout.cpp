/*
 * Splits text into lines with the caller's width function, then places them in a rectangle.
 * LayoutText cuts at newlines and hands each paragraph to BreakParagraph; it collects all lines
 * first because middle and bottom alignment need the block's height before the first line can be
 * placed. The results are views into the caller's text, which must outlive them.
 */
#include "platform/window/TextLayout.h"

namespace pc {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Breaks one paragraph (no newline in it) into lines no wider than maxWidth where spaces allow.
void BreakParagraph(std::string_view paragraph, float maxWidth, const TextWidth& width,
                    std::vector<std::string_view>& lines) {
  paragraph = TrimSpaces(paragraph);
  while (!paragraph.empty()) {
    if (width(paragraph) <= maxWidth) {
      lines.push_back(paragraph);
      return;
    }
    // The longest run of whole words that fits; a single word too long keeps a line to itself.
    size_t cut = std::string_view::npos;
    // With one unit per character and a width of 7, "one two three" tries 3, then 7, and cuts at
    // 7. The full length is not tried, being already known too wide.
    for (size_t i = 1; i < paragraph.size(); ++i) {
      if (!IsSpace(paragraph[i]) || IsSpace(paragraph[i - 1])) continue;
      if (width(paragraph.substr(0, i)) > maxWidth) break;
      cut = i;
    }
    if (cut == std::string_view::npos) {
      // The trimmed paragraph starts with a word, so the cut is at least 1 and the outer loop
      // always advances.
      cut = paragraph.find_first_of(" \t");
      if (cut == std::string_view::npos) cut = paragraph.size();
    }
    lines.push_back(TrimSpaces(paragraph.substr(0, cut)));
    paragraph = TrimSpaces(paragraph.substr(cut));
  }
}

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, const PixelRect& rect, float lineHeight,
                                 TextAlignment alignment, const TextWidth& width) {
  std::vector<std::string_view> lines;
  const float maxWidth = rect.Size().x;
  while (true) {
    const size_t newline = text.find('\n');
    const std::string_view paragraph = text.substr(0, newline);
    const size_t before = lines.size();
    BreakParagraph(paragraph, maxWidth, width, lines);
    if (lines.size() == before) lines.push_back({});  // an empty line still takes its height
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float y = rect.min.y;
  // Three lines of 20 in a rect from 0 to 100 start at 20; a block taller than the rect starts
  // above it.
  if (alignment.vertical == VerticalAlign::Middle) y = rect.Center().y - blockHeight * 0.5f;
  else if (alignment.vertical == VerticalAlign::Bottom) y = rect.max.y - blockHeight;

  std::vector<TextLine> out;
  for (const std::string_view line : lines) {
    const float w = line.empty() ? 0.0f : width(line);
    float x = rect.min.x;
    if (alignment.horizontal == HorizontalAlign::Center) x = rect.Center().x - w * 0.5f;
    else if (alignment.horizontal == HorizontalAlign::Right) x = rect.max.x - w;
    if (!line.empty()) out.push_back({{x, y}, line});
    y += lineHeight;
  }
  return out;
}

}  // namespace pc
