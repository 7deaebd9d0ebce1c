// The windowed run in this process, on a virtual display: clicks, keys, text and window events
// pushed through SDL's own queue reach the game as a player's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/WindowRun.h"
#include "platform/ads/AdsScreenLayout.h"
#include "platform/core/Screen.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/Process.h"
#include "tests/window/WindowRunFixture.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {
namespace {

// Drives a WindowRun on the "Button" scene by queueing made-up SDL events and stepping frames,
// then reads the result from the game's world, the console overlay or saved files. An event takes
// effect only when a later frame handles it, so a test must run a frame between pushing and
// checking; Click does so itself, while Key, TypeText and WindowEvent leave it to the caller.
// Input::Current() and Screen::Current() are reached without going through the run, so they need
// care when a test replaces it.
class WindowRunTest : public WindowRunFixture {
 protected:
  WindowRunTest() : WindowRunFixture("Button") {}
  void SetUp() override {
    WindowRunFixture::SetUp();
    // A skip or failed assertion inside the base SetUp only returns from that function, so this
    // line is still reached and must not step a run that did not open.
    if (Opened()) Frames(2);
  }

  void Frames(int n) {
    // The assertion leaves only Frames on failure; the calling test carries on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(run_->Frame());
  }
  World& GetWorld() { return run_->GetGame().GetWorld(); }
  std::string Label() { return GetWorld().FindPath("/Canvas/Label")->GetComponent<Text>()->GetText(); }
  // Layout rects are in drawable pixels but SDL mouse events are in window points, hence the
  // division: at 2 pixels per point, a centre at pixel 400 is clicked at 200. The path must exist,
  // as it is dereferenced unchecked.
  glm::vec2 CenterInPoints(const std::string& path) {
    PixelRect r;
    EXPECT_TRUE(GetWorld().GetSystem<UiSystem>()->RectOf(*GetWorld().FindPath(path), r));
    return r.Center() / run_->Window().PixelsPerPoint();
  }

  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    // SDL returns 0 for an event dropped by a filter and a negative number for an error, so only 1
    // means it was queued.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Click(glm::vec2 points, Uint8 button = SDL_BUTTON_LEFT) {
    const int x = static_cast<int>(points.x), y = static_cast<int>(points.y);
    // Moves SDL's own pointer to the spot the button events name, so that position and events
    // agree.
    SDL_WarpMouseInWindow(run_->Window().Handle(), x, y);
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = run_->Window().Id();
      e.button.button = button;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      Push(e);
      // Press and release each get their own frame, so the game sees the button down before it
      // goes up.
      Frames(1);
    }
  }
  // Sends only the key itself. SDL reports typed characters as separate text events, so a test
  // that imitates real typing pairs this with TypeText, before the same frame where that matters.
  void Key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = run_->Window().Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Push(e);
  }
  void TypeText(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = run_->Window().Id();
    // Text longer than the event's fixed buffer is cut off, so long input needs several calls.
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    Push(e);
  }
  // The event's data fields stay zero, which suits focus changes but not events that carry a size
  // or position.
  void WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = run_->Window().Id();
    e.window.event = event;
    Push(e);
  }
};

TEST_F(WindowRunTest, AClickOnAButtonRunsItsHookAndAClickBesideItDoesNot) {
  EXPECT_EQ(Label(), "waiting");
  // The miss comes first because the label stays "clicked" after a hit and could no longer show
  // that a miss did nothing.
  Click(CenterInPoints("/Canvas/Press") + glm::vec2(0.0f, 200.0f));
  EXPECT_EQ(Label(), "waiting");
  Click(CenterInPoints("/Canvas/Press"));
  EXPECT_EQ(Label(), "clicked");
}

TEST_F(WindowRunTest, TheConsoleLineTakesTheKeysAndRunsWhatIsTyped) {
  Key(SDL_SCANCODE_GRAVE, true);
  Key(SDL_SCANCODE_GRAVE, false);
  TypeText("`");  // the key's own character never reaches the line
  Frames(2);
  ASSERT_TRUE(run_->Overlay().IsOpen());
  Key(SDL_SCANCODE_W, true);
  Frames(1);
  EXPECT_FALSE(Input::Current().Held("W")) << "a key typed into the console reached the game";
  Key(SDL_SCANCODE_W, false);
  TypeText("scene");
  Frames(1);
  Key(SDL_SCANCODE_RETURN, true);
  Frames(1);
  Key(SDL_SCANCODE_RETURN, false);
  Frames(2);
  const auto& lines = run_->Overlay().Lines();
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(std::vector<std::string>(lines.begin(), lines.end()));
  // A leaked backquote would show up here, in the echoed command. The W pressed above leaves no
  // trace either, as it came without a text event.
  EXPECT_EQ(lines[0], "> scene");
  EXPECT_EQ(lines[1], "Button");

  Key(SDL_SCANCODE_GRAVE, true);
  Frames(1);
  EXPECT_FALSE(run_->Overlay().IsOpen());
  // The same key that was withheld while the console was open now reaches the game.
  Key(SDL_SCANCODE_W, true);
  Frames(1);
  EXPECT_TRUE(Input::Current().Held("W"));
}

TEST_F(WindowRunTest, AFailedSceneLoadSaysWhyOnScreen) {
  GetWorld().LoadScene("NoSuchScene");
  Frames(2);
  EXPECT_TRUE(run_->Overlay().IsOpen());
  ASSERT_FALSE(run_->Overlay().Lines().empty());
  // Searching backwards from position 0 can match only at the start, so this checks the message's
  // beginning and leaves its ending free.
  EXPECT_EQ(run_->Overlay().Lines().back().rfind("error: Scene \"NoSuchScene\" did not load: There is no scene named", 0), 0u)
      << run_->Overlay().Lines().back();
  EXPECT_EQ(GetWorld().SceneName(), "Button");
}

TEST_F(WindowRunTest, AWindowRecordingReplaysHeadlessToTheSameState) {
  // Ends the run that SetUp opened before another opens with recording switched on.
  run_.reset();
  GameOptions game = Options();
  game.recordFile = data_.Path() + "/window.journal";
  std::string error;
  run_ = WindowRun::Open(game, WindowRunOptions{}, error);
  ASSERT_TRUE(run_) << error;
  Frames(2);
  Click(CenterInPoints("/Canvas/Press"));  // the click's pointer events go into the journal
  Frames(3);
  ASSERT_EQ(Label(), "clicked");
  run_.reset();  // the journal's end

  Screen::Current() = Screen{};  // a headless run's own surface, until the journal's says otherwise
  GameOptions replay = game;
  replay.headless = true;
  // The options are copied from the recording run, so without this the replay would also be told
  // to record to the very file it reads.
  replay.recordFile.clear();
  replay.replayFile = game.recordFile;
  Game again(replay);
  ASSERT_TRUE(again.Start(error)) << error;
  std::ostringstream out;
  EXPECT_EQ(again.RunReplay(out), 0) << out.str();
  EXPECT_EQ(again.GetWorld().FindPath("/Canvas/Label")->GetComponent<Text>()->GetText(), "clicked");
}

TEST_F(WindowRunTest, LosingFocusPausesTheGameAndLetsGoOfHeldKeys) {
  Key(SDL_SCANCODE_D, true);
  Frames(1);
  ASSERT_TRUE(Input::Current().Held("D"));
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_TRUE(GetWorld().AppPaused());
  // No key-up was pushed for D, so the release can only come from losing the focus.
  EXPECT_FALSE(Input::Current().Held("D"));
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(1);
  EXPECT_FALSE(GetWorld().AppPaused());
}

TEST_F(WindowRunTest, ResizingTheWindowResizesTheScreen) {
  SDL_SetWindowSize(run_->Window().Handle(), 800, 600);
  // The window system may answer a resize late, so frames are stepped until the new width arrives,
  // with at most 20 pauses of 10 ms.
  for (int i = 0; i < 20 && Screen::Current().width != 800; ++i) {
    Frames(1);
    SDL_Delay(10);
  }
  EXPECT_EQ(Screen::Current().width, 800);
  EXPECT_EQ(Screen::Current().height, 600);
  const std::string shot = data_.Path() + "/small.png";
  std::string error;
  ASSERT_TRUE(run_->Screenshot(shot, error)) << error;
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 800);
  EXPECT_EQ(picture->height, 600);
}

TEST_F(WindowRunTest, F12SavesAScreenshotInTheDataFolderAndF11TogglesFullscreen) {
  Key(SDL_SCANCODE_F12, true);
  Frames(1);
  Key(SDL_SCANCODE_F12, false);
  // The key-up is queued but no frame has handled it yet, so F12 still counts as held.
  EXPECT_TRUE(Input::Current().Held("F12")) << "the game sees F12 too";
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(data_.Path() + "/screenshots")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].extension(), ".png");
  EXPECT_TRUE(Picture::Load(shots[0].string()));

  const bool before = run_->Window().Fullscreen();
  Key(SDL_SCANCODE_F11, true);
  Frames(2);
  EXPECT_NE(run_->Window().Fullscreen(), before);
}

TEST_F(WindowRunTest, TheConsoleAndScreenshotKeysFollowThePlayersBindings) {
  player_options::Bind(BoundAction::Screenshot, "P");
  player_options::Bind(BoundAction::Console, "K");
  Key(SDL_SCANCODE_F12, true);
  Frames(1);
  Key(SDL_SCANCODE_F12, false);
  // The folder's absence shows that the old key no longer takes a picture, which works only
  // because nothing has saved one before.
  EXPECT_FALSE(std::filesystem::exists(data_.Path() + "/screenshots"));
  Key(SDL_SCANCODE_P, true);
  Frames(1);
  Key(SDL_SCANCODE_P, false);
  EXPECT_TRUE(std::filesystem::exists(data_.Path() + "/screenshots"));

  Key(SDL_SCANCODE_GRAVE, true);
  Frames(1);
  Key(SDL_SCANCODE_GRAVE, false);
  EXPECT_FALSE(run_->Overlay().IsOpen());
  Key(SDL_SCANCODE_K, true);
  TypeText("k");  // the key's own character never reaches the line
  Frames(1);
  Key(SDL_SCANCODE_K, false);
  ASSERT_TRUE(run_->Overlay().IsOpen());
  Key(SDL_SCANCODE_K, true);  // a typing key types once the console is open
  TypeText("k");
  Key(SDL_SCANCODE_P, true);  // and the screenshot key too
  TypeText("p");
  Frames(1);
  EXPECT_TRUE(run_->Overlay().IsOpen());
  // K now types instead of toggling, so Escape is what closes the console here.
  Key(SDL_SCANCODE_ESCAPE, true);
  Frames(1);
  EXPECT_FALSE(run_->Overlay().IsOpen());
  size_t shots = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data_.Path() + "/screenshots")) ++shots;
  // Still the one picture from before the console opened; the P typed into it added none.
  EXPECT_EQ(shots, 1u);
}

TEST_F(WindowRunTest, ClosingTheWindowEndsTheRun) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  // Calls Frame directly because the Frames helper asserts that the run goes on, and here it must
  // report its end.
  EXPECT_FALSE(run_->Frame());
  EXPECT_EQ(run_->ExitStatus(), 0);
}

// The ads service stand-in draws its ads in the window: a full-screen ad takes every click (a
// click on the game's button beneath is a click on the ad) until its close button closes it.
TEST_F(WindowRunTest, AFullScreenAdTakesEveryClickUntilItsCloseButtonClosesIt) {
  auto& service = *GetWorld().GetSystem<ads::AdsService>();
  service.Initialize(nullptr);
  std::shared_ptr<ads::RewardedAd> ad;
  service.LoadRewarded(std::string("unit"), {}, [&](std::shared_ptr<ads::RewardedAd> a, auto) { ad = std::move(a); });
  // The ad arrives through the callback during some later frame; the bound makes a load that never
  // finishes fail the test instead of hanging it.
  for (int i = 0; i < 2000 && !ad; ++i) Frames(1);
  ASSERT_TRUE(ad);
  int clicks = 0;
  ad->OnAdClicked += [&] { ++clicks; };
  ad->Show(nullptr);
  Click(CenterInPoints("/Canvas/Press"));
  Frames(2);
  EXPECT_EQ(Label(), "waiting");
  // One press and release count as a single click on the ad, and the label shows that the button
  // beneath got nothing.
  EXPECT_EQ(clicks, 1);
  // The close button is looked up only after the ad has become closable, which takes a number of
  // frames.
  for (int i = 0; i < 5000 && !service.FullScreen()->Closable(); ++i) Frames(1);
  const auto layout = ads::AdsScreenLayout::Of(service, glm::vec2(run_->Window().DrawableSize()));
  ASSERT_TRUE(layout.closeButton);
  // The layout was computed from the drawable size in pixels, so its centre needs the same
  // conversion to points as in CenterInPoints.
  Click((layout.closeButton->min + layout.closeButton->max) / 2.0f / run_->Window().PixelsPerPoint());
  EXPECT_FALSE(service.FullScreen());
  // The same click that the ad swallowed now reaches the button, so closing the ad gives input
  // back to the game.
  Click(CenterInPoints("/Canvas/Press"));
  EXPECT_EQ(Label(), "clicked");
}

}  // namespace
}  // namespace pc::test
