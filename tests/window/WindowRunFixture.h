#pragma once
// A windowed run of the game in this process, on a virtual display of its own, starting at a
// scene of the window tests' content folder. Without Xvfb the test is skipped. The screen and
// input state the run leaves behind are put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/WindowRun.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "tests/support/Process.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {

class WindowRunFixture : public ::testing::Test {
 protected:
  explicit WindowRunFixture(std::string startScene) : startScene_(std::move(startScene)) {}

  // A fixture that does more once the run is open checks Opened() first.
  void SetUp() override {
    if (!display_.Ready()) GTEST_SKIP() << display_.Problem();
    std::string error;
    run_ = WindowRun::Open(Options(), WindowRunOptions{}, error);
    ASSERT_TRUE(run_) << error;
    KeepGlDriverLoaded();
  }
  void TearDown() override {
    run_.reset();
    Input::Current().ReleaseAll();
    Input::Current().BeginFrame();
    Screen::Current() = saved_;
  }
  bool Opened() const { return run_ != nullptr; }
  // What the run is opened with: the test content, the test's own data folder, the start scene.
  GameOptions Options() const {
    GameOptions game;
    game.contentDir = std::string(PESTCONTROL_TEST_DATA) + "/window";
    game.dataDir = data_.Path();
    game.startScene = startScene_;
    return game;
  }

  VirtualDisplay display_;
  TempDir data_;
  Screen saved_ = Screen::Current();
  std::unique_ptr<WindowRun> run_;

 private:
  std::string startScene_;
};

}  // namespace pc::test
