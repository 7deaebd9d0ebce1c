// The real binary in a window on a virtual display: what its screenshots show, console scripts
// running frame by frame, and the clear refusals without a display or a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/Process.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {
namespace {

const std::string kContent = std::string(PESTCONTROL_TEST_DATA) + "/window";

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.Ready()) GTEST_SKIP() << display_.Problem();
  }
  VirtualDisplay display_;
  TempDir data_;
};

// A lit channel as the tone curve shows it: unchanged up to 0.75, then rolling off towards 1.
int ToneMapped(int channel) {
  const double c = channel / 255.0, knee = 0.75, over = std::max(c - knee, 0.0);
  return static_cast<int>(std::lround(255.0 * (std::min(c, knee) + over * (1 - knee) / (over + (1 - knee)))));
}

struct Probe {
  const char* what;
  int x, y;
  Rgb expected;
  int tolerance;
};

TEST_F(WindowProgram, AScriptedScreenshotShowsTheSceneAsShaded) {
  const std::string shot = data_.Path() + "/shapes.png";
  const std::string script = data_.Write("script.txt",
                                         "# three frames drawn, then the picture\n"
                                         "frames 3\n"
                                         "screenshot " + shot + "\n"
                                         "scene\n"
                                         "quit\n");
  const auto r = RunGame({"--data-dir", data_.Path(), "--content", kContent, "--start-scene", "Shapes", "--exec", script});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"ok", "ok", "Shapes", "ok"}));
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 1280);
  ASSERT_EQ(picture->height, 720);
  // Camera at z = 10 looking down -Z, ambient black, a red sun shining from the right front
  // at 45 degrees, a blue point light of range 6 in front of the right-hand box.
  const Probe probes[] = {
      {"clear colour", 20, 20, {0, 128, 0}, 0},
      {"unlit red box", 600, 330, {255, 0, 0}, 0},
      {"sun on a white box, 45 degrees off", 224, 360, {180, 0, 0}, 6},
      // (the default medium level gives the sun no highlight: the red is the sun's alone)
      {"point light adds blue where it reaches", 1056, 360, {180, 0, 143}, 8},
      {"half-transparent blue over the red box", 680, 400, {128, 0, 128}, 3},
      {"half-transparent blue over the clear colour", 760, 480, {0, 64, 128}, 3},
      {"texture's top row at the top of the face", 640, 65, {223, 0, 32}, 12},
      {"texture's bottom row at the bottom", 640, 170, {30, 0, 225}, 12},
      {"texture offset and scale show its top half", 362, 170, {142, 0, 113}, 12},
      {"emission on a black lit box, rolled off", 917, 110, {0, ToneMapped(255), ToneMapped(255)}, 1},
      {"line ribbon with its colour", 297, 578, {255, 255, 0}, 0},
  };
  for (const Probe& p : probes) {
    const Rgb actual = picture->At(p.x, p.y);
    EXPECT_TRUE(Near(actual, p.expected, p.tolerance))
        << p.what << " at (" << p.x << ", " << p.y << "): " << ::testing::PrintToString(actual);
  }
}

TEST_F(WindowProgram, TheMainMenuShowsItsTitleInTheColourOfThePlayButton) {
  const std::string shot = data_.Path() + "/menu.png";
  const auto r = RunGame({"--data-dir", data_.Path(), "--start-scene", "MainMenu", "--seed", "7",
                          "--screenshot-after", "1.5", shot});
  ASSERT_EQ(r.exitCode, 0);
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  const Rgb background = picture->At(20, 20);
  EXPECT_TRUE(Near(background, {0x16, 0x30, 0x1f}, 2)) << ::testing::PrintToString(background);
  // The title bar and the play button share one changing colour; the title's letters are dark.
  const Rgb title = picture->At(260, 80);
  const Rgb play = picture->At(510, 270);
  EXPECT_FALSE(Near(title, background, 8)) << ::testing::PrintToString(title);
  EXPECT_TRUE(Near(title, play, 0)) << ::testing::PrintToString(title) << " vs " << ::testing::PrintToString(play);
  int letterPixels = 0;
  for (int x = 360; x < 920; ++x) letterPixels += Near(picture->At(x, 130), {0x16, 0x30, 0x1f}, 2) ? 1 : 0;
  EXPECT_GT(letterPixels, 40) << "no title text drawn across the bar";
}

TEST_F(WindowProgram, AScriptThatCannotBeReadFailsAStrictRun) {
  const auto r = RunGame({"--data-dir", data_.Path(), "--content", kContent, "--start-scene", "Shapes", "--strict",
                          "--exec", data_.Path() + "/missing.txt", "--screenshot-after", "0.2",
                          data_.Path() + "/x.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"error: cannot read " + data_.Path() + "/missing.txt"}));
}

TEST_F(WindowProgram, WithoutOpenGL33ItStopsBeforeAnyFrame) {
  ScopedEnv env;
  env.Set("MESA_GL_VERSION_OVERRIDE", "3.0");  // Mesa then offers no 3.3 core context
  const std::string shot = data_.Path() + "/never.png";
  const auto r = RunGame({"--data-dir", data_.Path(), "--start-scene", "MainMenu", "--screenshot-after", "0", shot});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(Picture::Load(shot));
}

TEST(WindowlessProgram, WithoutADisplayItSaysSoAndStops) {
  TempDir data;
  ScopedEnv env;
  env.Unset("DISPLAY");
  env.Unset("WAYLAND_DISPLAY");
  env.Unset("SDL_VIDEODRIVER");
  const auto r = RunGame({"--data-dir", data.Path()});
  EXPECT_EQ(r.exitCode, 2);
}

TEST(WindowlessProgram, HeadlessThereIsNoScreenToShootOrDescribe) {
  TempDir data;
  const auto r = RunGame({"--headless", "--data-dir", data.Path()}, "screenshot " + data.Path() + "/a.png\ndrawn\nquit\n");
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"error: no window", "error: no window", "ok"}));
}

}  // namespace
}  // namespace pc::test
