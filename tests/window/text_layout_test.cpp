// Where UI text lines go: broken at the rect's width and placed by the alignment. Every
// character is 10 px wide here.
#include <gtest/gtest.h>

#include "platform/window/TextLayout.h"

namespace pc {
namespace {

// Runs LayoutText with a made-up width function in place of a font, so every expected position and
// line break follows from counting characters. The tests check the alignment, the breaking and the
// height of empty lines separately.
const TextWidth kTenEach = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
const PixelRect kRect{{100, 100}, {200, 200}};  // 10 characters wide

std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& l : lines) out.emplace_back(l.text);
  return out;
}

TEST(TextLayout, AlignmentPlacesTheBlockAndEachLine) {
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
    glm::vec2 firstLine;  // "abcd", 40 wide; two lines of 20 make a 40-high block
    glm::vec2 secondLine; // "ef", 20 wide
  };
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, {100, 100}, {100, 120}},
      {HorizontalAlign::Center, VerticalAlign::Middle, {130, 130}, {140, 150}},
      {HorizontalAlign::Right, VerticalAlign::Bottom, {160, 160}, {180, 180}},
  };
  for (const Case& c : cases) {
    // The block is placed vertically as a whole, but each line horizontally by its own width.
    // Centred, "ef" starts at 100 + (100 - 20) / 2 = 140, and the block's top is 100 + (100 - 40)
    // / 2 = 130.
    const auto lines = LayoutText("abcd\nef", kRect, 20.0f, {c.h, c.v}, kTenEach);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].topLeft, c.firstLine) << static_cast<int>(c.h);
    EXPECT_EQ(lines[1].topLeft, c.secondLine) << static_cast<int>(c.h);
  }
}

TEST(TextLayout, LinesBreakBetweenWordsWithinTheWidth) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A line of exactly 10 characters still fits, as "three four" does. Spaces go at the ends of a
  // line but stay inside it, and a word that is too long overflows on its own line.
  const Case cases[] = {
      {"fits here", {"fits here"}},
      {"one two three four", {"one two", "three four"}},
      {"  spaced   out  words  ", {"spaced", "out  words"}},
      {"unbreakableword and more", {"unbreakableword", "and more"}},
      {"a\n\nb", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(LayoutText(c.text, kRect, 20.0f, {}, kTenEach)), c.lines) << c.text;
}

TEST(TextLayout, AnEmptyLineStillTakesItsHeight) {
  const auto lines = LayoutText("a\n\nb", kRect, 20.0f, {}, kTenEach);
  ASSERT_EQ(lines.size(), 2u);
  // The empty line yields no TextLine but moves the next one down: 100 + 2 * 20 = 140.
  EXPECT_EQ(lines[1].topLeft.y, 140.0f);
}

}  // namespace
}  // namespace pc
