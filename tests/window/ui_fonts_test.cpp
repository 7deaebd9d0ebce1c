// The UI fonts: the TrueType files are found, every size asked for is baked at exactly that
// many pixels by the next frame, and an outlined size gets a twin of grown glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/UiFonts.h"

namespace pc {
namespace {

class UiFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGui::GetIO().Fonts->AddFontDefault();
  }
  void TearDown() override { ImGui::DestroyContext(context_); }
  ImGuiContext* context_ = nullptr;
};

TEST_F(UiFontsTest, SizesAskedForAreBakedExactlyByTheNextFrame) {
  UiFonts fonts;
  ASSERT_TRUE(fonts.HasTrueType()) << "fonts-dejavu-core is not installed";
  // Before any bake a text still gets a font to draw with.
  ASSERT_NE(fonts.Get(FontStyle::Regular, 26.6f).fill, nullptr);
  fonts.Get(FontStyle::Bold, 42.7f);
  fonts.Update();  // the first frame: bakes without a GL texture to replace
  EXPECT_EQ(fonts.BakedSizes(), 2u);
  EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Regular, 26.6f).fill->FontSize, 27.0f);
  EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Bold, 42.7f).fill->FontSize, 43.0f);
  EXPECT_NE(fonts.Get(FontStyle::Regular, 26.6f).fill, fonts.Get(FontStyle::Bold, 42.7f).fill);
}

TEST_F(UiFontsTest, ASizeLeftOutForAFewFramesStaysBakedAndOneUnusedForLongGoes) {
  UiFonts fonts;
  ASSERT_TRUE(fonts.HasTrueType()) << "fonts-dejavu-core is not installed";
  fonts.Get(FontStyle::Regular, 20);
  fonts.Get(FontStyle::Bold, 30);
  EXPECT_TRUE(fonts.Rebake()) << "neither style had a size: baked at once";
  // Frames without the bold text (a line that comes and goes) and with a new regular size: the
  // bake that brings the new size keeps the bold one, and its coming back needs no bake.
  bool baked = false;
  for (uint64_t i = 0; i < UiFonts::kSettleFrames; ++i) {
    fonts.Get(FontStyle::Regular, 20);
    fonts.Get(FontStyle::Regular, 25);
    baked = fonts.Rebake();
  }
  EXPECT_TRUE(baked);
  EXPECT_EQ(fonts.BakedSizes(), 3u);
  fonts.Get(FontStyle::Bold, 30);
  EXPECT_FALSE(fonts.Rebake());
  // Long after, the next bake leaves out what was not drawn meanwhile.
  for (uint64_t i = 0; i <= UiFonts::kKeptFrames; ++i) {
    fonts.Get(FontStyle::Regular, 20);
    fonts.Rebake();
  }
  for (uint64_t i = 0; i < UiFonts::kSettleFrames; ++i) {
    fonts.Get(FontStyle::Regular, 20);
    fonts.Get(FontStyle::Regular, 16);
    fonts.Rebake();
  }
  EXPECT_EQ(fonts.BakedSizes(), 2u);
}

TEST_F(UiFontsTest, ATextWhoseSizeAnimatesBringsAboutNoBakeUntilItRests) {
  UiFonts fonts;
  ASSERT_TRUE(fonts.HasTrueType()) << "fonts-dejavu-core is not installed";
  fonts.Get(FontStyle::Regular, 20);
  EXPECT_TRUE(fonts.Rebake());
  // A panel growing in: a new size every frame, drawn meanwhile from the size there is.
  for (int pixels = 21; pixels < 40; ++pixels) {
    EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Regular, static_cast<float>(pixels)).fill->FontSize, 20.0f);
    EXPECT_FALSE(fonts.Rebake()) << pixels;
  }
  // Resting at 40, it is baked once it has been drawn there for a few frames; the passing sizes are not.
  for (uint64_t i = 1; i < UiFonts::kSettleFrames; ++i) {
    fonts.Get(FontStyle::Regular, 40);
    EXPECT_FALSE(fonts.Rebake()) << i;
  }
  fonts.Get(FontStyle::Regular, 40);
  EXPECT_TRUE(fonts.Rebake());
  EXPECT_EQ(fonts.BakedSizes(), 2u);
  EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Regular, 40).fill->FontSize, 40.0f);
}

// Where a glyph lies in the atlas texture, in texels.
struct TexelBox {
  int x0, y0, x1, y1;
  bool Overlaps(const TexelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

TexelBox BoxOf(const ImFontGlyph& g, const ImFontAtlas& atlas) {
  auto at = [](float uv, int size) { return static_cast<int>(std::lround(uv * static_cast<float>(size))); };
  return {at(g.U0, atlas.TexWidth), at(g.V0, atlas.TexHeight), at(g.U1, atlas.TexWidth), at(g.V1, atlas.TexHeight)};
}

int CoverageSum(const TexelBox& b, const ImFontAtlas& atlas) {
  int sum = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) sum += atlas.TexPixelsAlpha8[y * atlas.TexWidth + x];
  return sum;
}

TEST_F(UiFontsTest, AnOutlinedSizeGetsGrownGlyphsThatKeepTheTextsAdvancesAndTheirNeighboursClear) {
  UiFonts fonts;
  ASSERT_TRUE(fonts.HasTrueType());
  fonts.Get(FontStyle::Bold, 40.0f, true);
  fonts.Get(FontStyle::Bold, 28.0f, true);
  fonts.Get(FontStyle::Regular, 28.0f);
  fonts.Update();
  EXPECT_EQ(fonts.Get(FontStyle::Regular, 28.0f, false).outline, nullptr);
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ASSERT_NE(atlas.TexPixelsAlpha8, nullptr);
  std::vector<TexelBox> boxes;
  for (const float size : {40.0f, 28.0f}) {
    SCOPED_TRACE(size);
    const UiFont font = fonts.Get(FontStyle::Bold, size, true);
    ASSERT_NE(font.outline, nullptr);
    const float reach = OutlineReach(size);  // 2.5 and 1.75 pixels
    for (const char c : std::string("Kills: 0/10 TANK")) {
      const ImFontGlyph* fill = font.fill->FindGlyph(static_cast<ImWchar>(c));
      const ImFontGlyph* grown = font.outline->FindGlyph(static_cast<ImWchar>(c));
      ASSERT_TRUE(fill && grown);
      EXPECT_FLOAT_EQ(grown->AdvanceX, fill->AdvanceX) << c;
      if (!fill->Visible) continue;
      // Out by the reach rounded up to whole texels (two to a pixel across, one down).
      EXPECT_FLOAT_EQ(fill->X0 - grown->X0, std::ceil(reach * 2.0f) / 2.0f) << c;
      EXPECT_FLOAT_EQ(fill->Y0 - grown->Y0, std::ceil(reach)) << c;
      EXPECT_FLOAT_EQ(grown->X1 - fill->X1, fill->X0 - grown->X0) << c;
      EXPECT_GT(CoverageSum(BoxOf(*grown, atlas), atlas), CoverageSum(BoxOf(*fill, atlas), atlas) * 3 / 2) << c;
    }
    for (const ImFont* f : {font.fill, font.outline})
      for (const ImFontGlyph& g : f->Glyphs)
        if (g.Visible) boxes.push_back(BoxOf(g, atlas));
  }
  // No grown glyph reaches into another glyph's texels.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) ASSERT_FALSE(boxes[i].Overlaps(boxes[j])) << i << " " << j;
}

TEST(UiFontFiles, EveryStyleLooksInTheDebianFontFolder) {
  for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    const auto candidates = FontCandidates(style);
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front().parent_path(), "/usr/share/fonts/truetype/dejavu");
    EXPECT_TRUE(std::filesystem::exists(candidates.front())) << candidates.front();
  }
}

}  // namespace
}  // namespace pc
