// The UI fonts: the TrueType files are found, and every size asked for is baked at exactly that
// many pixels by the next frame.
#include <gtest/gtest.h>

#include <filesystem>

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
  ASSERT_NE(fonts.Get(FontStyle::Regular, 26.6f), nullptr);
  fonts.Get(FontStyle::Bold, 42.7f);
  fonts.Update();  // the first frame: bakes without a GL texture to replace
  EXPECT_EQ(fonts.BakedSizes(), 2u);
  EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Regular, 26.6f)->FontSize, 27.0f);
  EXPECT_FLOAT_EQ(fonts.Get(FontStyle::Bold, 42.7f)->FontSize, 43.0f);
  EXPECT_NE(fonts.Get(FontStyle::Regular, 26.6f), fonts.Get(FontStyle::Bold, 42.7f));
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
