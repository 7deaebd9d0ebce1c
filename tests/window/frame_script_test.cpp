// Console lines run one per frame as the window runs, with waits in real frames and seconds.
#include <gtest/gtest.h>

#include "platform/PlatformTypes.h"
#include "platform/window/FrameScript.h"
#include "tests/support/Process.h"
#include "tests/support/TestWorld.h"

namespace pc::test {
namespace {

// Member order matters here: the console is built on the world and the script on the console, so
// each must be declared after what it uses.
class FrameScriptTest : public ::testing::Test {
 protected:
  FrameScriptTest() {
    AddPlatformConsoleCommands(console);
  }
  // Runs frames as the window does: the script's line, then one step.
  void Frames(int n, float delta = 0.01f) {
    for (int i = 0; i < n; ++i) {
      // The script goes before the step, so a line sees only the frames finished earlier; the
      // first "clock" therefore answers 0.
      script.Frame(delta);
      w.Frames(1);
    }
  }
  TestWorld w;
  int stepped = 0;
  // The host callback only counts, so a nonzero `stepped` means a wait went to the console's own
  // stepping instead of real frames.
  Console console{w.world(), Console::Host{[this](int n) { stepped += n; }, 0.01f}};
  std::vector<std::string> answers;
  FrameScript script{console, [this](const std::string& a) { answers.push_back(a); }};
};

TEST_F(FrameScriptTest, OneLinePerFrameWithCommentsAndBlankLinesFree) {
  for (const char* line : {"# a comment", "", "clock", "   ", "timescale", "bogus"}) script.Add(line);
  Frames(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"0"}));
  Frames(1);
  // This is the answer of "timescale", not a clock reading: the blank line before it took no
  // frame.
  EXPECT_EQ(answers.back(), "1");
  EXPECT_FALSE(script.Done());
  Frames(1);
  EXPECT_EQ(answers.back(), "error: unknown command \"bogus\"");
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(script.AnyFailed());
}

TEST_F(FrameScriptTest, WaitsCountRealFramesAndSecondsWithoutSteppingTheGameThemselves) {
  script.Add("frames 3");
  script.Add("wait 0.05");
  script.Add("frames 0");
  script.Add("clock");
  Frames(3);
  EXPECT_TRUE(answers.empty());
  // "frames 3" starts in the first frame and answers in the fourth, once three have passed.
  Frames(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok"}));
  Frames(5, 0.01f);  // the wait starts, then four frames of 0.01 s
  EXPECT_EQ(answers.size(), 1u);
  Frames(1, 0.01f);
  EXPECT_EQ(answers.size(), 2u);
  // One frame for "frames 0", which answers at once, and one for "clock". By then 4 + 5 + 1 + 1 =
  // 11 steps of 0.01 s have run.
  Frames(2);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok", "ok", "0.11"}));  // eleven frames stepped before it
  EXPECT_EQ(stepped, 0) << "the console's own stepping ran";
  EXPECT_FALSE(script.AnyFailed());
}

TEST_F(FrameScriptTest, ABadWaitIsTheConsolesUsageError) {
  for (const char* line : {"wait soon", "frames -2", "frames 1.5"}) script.Add(line);
  // A malformed wait answers in its own frame and holds nothing up, so three lines need three
  // frames.
  Frames(3);
  EXPECT_EQ(answers, (std::vector<std::string>{"error: usage: wait SECONDS", "error: usage: frames N",
                                               "error: usage: frames N"}));
  EXPECT_EQ(stepped, 0);
}

TEST_F(FrameScriptTest, AFileIsQueuedLineByLine) {
  TempDir dir;
  EXPECT_TRUE(script.AddFile(dir.Write("s.txt", "scene\nquit\nclock\n")));
  EXPECT_FALSE(script.AddFile(dir.Path() + "/missing.txt"));
  Frames(3);
  // The two answers are those of "scene" and "quit"; the third frame finds nothing to run.
  EXPECT_EQ(answers.size(), 2u) << "a line ran after quit";
}

}  // namespace
}  // namespace pc::test
