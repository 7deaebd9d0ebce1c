// The story in the window: walking up to the TV shows the USE button, and the story panel
// unfolds over the bottom of the screen with its line.
#include <gtest/gtest.h>

#include "tests/support/Process.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {
namespace {

TEST(StoryWindow, TheUseButtonAndTheStoryPanelShow) {
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << display.Problem();
  TempDir data;
  const std::string shot = data.Path() + "/story.png";
  const std::string script = data.Write("story.txt",
                                        "wait 1\n"
                                        "call @GameManager ObjectiveOff\n"
                                        "goto /Activities/Activity0/Story/TvDrawer\n"
                                        "wait 3\n"
                                        "active /Canvas/Controls/ActionButtons/UseButton\n"
                                        "screenshot " + shot + "\n"
                                        "quit\n");
  const auto r = RunGame({"--data-dir", data.Path(), "--start-scene", "GamePlay", "--exec", script});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[4], "true");  // the USE button beside the TV
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  // The story panel's dark backing across the bottom, its USE button on the left.
  EXPECT_TRUE(Near(picture->At(420, 700), {20, 32, 43}, 40)) << ::testing::PrintToString(picture->At(420, 700));
  EXPECT_TRUE(Near(picture->At(60, 306), {45, 106, 159}, 30)) << ::testing::PrintToString(picture->At(60, 306));
}

}  // namespace
}  // namespace pc::test
