// The bot wins activity 0 in the real window on a virtual display, and its screenshots of play
// and of the mission-complete panel show the game.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/Process.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {
namespace {

// How many distinct colours a picture holds, sampled on a grid: a blank or one-colour screen has few.
size_t Colours(const Picture& p) {
  std::set<Rgb> seen;
  for (int y = 0; y < p.height; y += 16)
    for (int x = 0; x < p.width; x += 16) seen.insert(p.At(x, y));
  return seen.size();
}

TEST(AutoplayWindow, WinsActivityZeroAndShowsPlayAndTheCompletePanel) {
#ifdef PESTCONTROL_SANITIZED
  // Minutes of real-time play under software GL; the sanitizers watch the same code headless.
  GTEST_SKIP() << "the windowed play-through runs in the release build";
#endif
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << display.Problem();
  TempDir data;
  const auto r = RunGame({"--data-dir", data.Path(), "--autoplay", "--autoplay-activities", "1", "--autoplay-shots",
                          data.Path(), "--seed", "1"});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
  EXPECT_NE(r.out.find("activity 0:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("complete"), std::string::npos) << r.out;
  for (const char* shot : {"play-0.png", "complete-0.png"}) {
    const auto picture = Picture::Load(data.Path() + "/" + shot);
    ASSERT_TRUE(picture) << shot;
    EXPECT_EQ(picture->width, 1280) << shot;
    EXPECT_GT(Colours(*picture), 20u) << shot;
  }
  // The mission-complete panel's dark green fills the middle of the screen.
  const auto complete = Picture::Load(data.Path() + "/complete-0.png");
  EXPECT_TRUE(Near(complete->At(640, 280), {0x1d, 0x3b, 0x24}, 24)) << complete->At(640, 280)[0];
}

}  // namespace
}  // namespace pc::test
