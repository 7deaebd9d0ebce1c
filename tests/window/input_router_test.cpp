// SDL events routed into the game: keys into Input by name, pointers to the UI first, the rest
// into look movement; several fingers at once; everything let go of at once.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/window/InputRouter.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// Feeds hand-made SDL events to a router in front of a canvas with two buttons. The helpers fill
// in the units SDL itself uses, points for the mouse and fractions of the window for fingers, so
// the router's conversion to pixels is tested along with its routing.
class InputRouterTest : public UiTest {
 protected:
  void SetUp() override {
    // Input::Current() outlives a single test, so held keys and this frame's presses are cleared
    // before and after each one.
    input.ReleaseAll();
    input.BeginFrame();
    Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
         Widget("Left", 100) + "," + Widget("Right", 1000) + "]}]}");
    router.SetUi(&Ui());
    router.SetSpace(2.0f, {1920, 1080});  // a high-DPI window: 2 pixels per point
  }
  void TearDown() override {
    input.ReleaseAll();
    input.BeginFrame();
  }
  static std::string Widget(const std::string& name, float x) {
    return R"({"name": ")" + name + R"(", "components": [)" + Box(x, 100, 400, 200) +
           R"(, {"type": "Image"}, {"type": "Button"}, {"type": "UiProbe"}]})";
  }
  Notes& NotesOf(const std::string& name) { return C<UiProbe>("/Canvas/" + name).notes; }

  void Mouse(Uint32 type, glm::vec2 points, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(points.x);
    e.button.y = static_cast<Sint32>(points.y);
    router.Handle(e);
  }
  void Motion(glm::vec2 points, glm::vec2 rel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(points.x);
    e.motion.y = static_cast<Sint32>(points.y);
    e.motion.xrel = static_cast<Sint32>(rel.x);
    e.motion.yrel = static_cast<Sint32>(rel.y);
    router.Handle(e);
  }
  void Finger(Uint32 type, SDL_FingerID id, glm::vec2 px, glm::vec2 dpx = {0, 0}) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    // Tests give pixels and SDL reports fractions: 300 of 1920 becomes 0.15625, which the router
    // has to turn back into 300.
    e.tfinger.x = px.x / 1920.0f;
    e.tfinger.y = px.y / 1080.0f;
    e.tfinger.dx = dpx.x / 1920.0f;
    e.tfinger.dy = dpx.y / 1080.0f;
    router.Handle(e);
  }
  void Key(SDL_Scancode s, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    e.key.repeat = repeat ? 1 : 0;
    router.Handle(e);
  }

  Input& input = Input::Current();
  std::vector<bool> relativeCalls;
  // Records each switch of relative mouse mode instead of making it, so a test can check their
  // order without a window.
  InputRouter router{input, [this](bool on) { relativeCalls.push_back(on); }};
};

TEST_F(InputRouterTest, KeysArePressedAndReleasedByNameAndRepeatsAreNotNewPresses) {
  Key(SDL_SCANCODE_W, true);
  EXPECT_TRUE(input.PressedThisFrame("W"));
  input.BeginFrame();
  // The new frame forgets the first press, so only a repeat wrongly taken as a press could make
  // PressedThisFrame true.
  Key(SDL_SCANCODE_W, true, true);
  EXPECT_FALSE(input.PressedThisFrame("W"));
  EXPECT_TRUE(input.Held("W"));
  Key(SDL_SCANCODE_W, false);
  EXPECT_TRUE(input.ReleasedThisFrame("W"));
  EXPECT_FALSE(input.Held("W"));
}

TEST_F(InputRouterTest, ALeftClickOnAButtonTapsItInScreenPixelsAndIsTheMouseLeftKey) {
  Mouse(SDL_MOUSEBUTTONDOWN, {150, 100});  // (300, 200) in pixels: on Left
  EXPECT_TRUE(input.Held("MouseLeft"));
  Mouse(SDL_MOUSEBUTTONUP, {150, 100});
  EXPECT_EQ(NotesOf("Left"), (Notes{"down", "up", "tap"}));
  EXPECT_TRUE(NotesOf("Right").empty());
  EXPECT_EQ(input.LookDelta(), glm::vec2(0.0f));
}

TEST_F(InputRouterTest, DraggingOnTheWorldLooksAroundWhileDraggingAWidgetDoesNot) {
  Mouse(SDL_MOUSEBUTTONDOWN, {150, 100});
  // The widget took the press, so the movement belongs to it until release and none reaches the
  // look.
  Motion({155, 100}, {5, 0});
  EXPECT_EQ(input.LookDelta(), glm::vec2(0.0f));
  Mouse(SDL_MOUSEBUTTONUP, {155, 100});

  Mouse(SDL_MOUSEBUTTONDOWN, {400, 400});  // no widget there
  Motion({410, 403}, {10, 3});
  // Movement is scaled like positions: (10, 3) points at 2 pixels per point is (20, 6).
  EXPECT_EQ(input.LookDelta(), glm::vec2(20.0f, 6.0f));
  Mouse(SDL_MOUSEBUTTONUP, {410, 403});
  Motion({420, 403}, {10, 0});  // no button held: the cursor just moves
  // Still the sum from before, since no BeginFrame has run in between.
  EXPECT_EQ(input.LookDelta(), glm::vec2(20.0f, 6.0f));
}

TEST_F(InputRouterTest, TheRightButtonAndTheTabLockLookWithAHiddenCursor) {
  Mouse(SDL_MOUSEBUTTONDOWN, {400, 400}, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(input.Held("MouseRight"));
  Motion({400, 400}, {3, -4});
  Mouse(SDL_MOUSEBUTTONUP, {400, 400}, SDL_BUTTON_RIGHT);
  Motion({400, 400}, {100, 100});
  // Only the movement made while the button was down counts: (3, -4) doubled. The (100, 100) after
  // its release is dropped.
  EXPECT_EQ(input.LookDelta(), glm::vec2(6.0f, -8.0f));

  Key(SDL_SCANCODE_TAB, true);
  Key(SDL_SCANCODE_TAB, false);
  // The lock outlasts the Tab key's release, unlike the right button's look, which ends when the
  // button goes up.
  EXPECT_TRUE(router.PointerLocked());
  Mouse(SDL_MOUSEBUTTONDOWN, {150, 100});  // locked: a click fires, it presses no widget
  Mouse(SDL_MOUSEBUTTONUP, {150, 100});
  EXPECT_TRUE(input.ReleasedThisFrame("MouseLeft"));
  EXPECT_TRUE(NotesOf("Left").empty());
  Key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_FALSE(router.PointerLocked());
  // Right button down and up, then Tab and Escape. The left click made under the lock adds no
  // switch of its own.
  EXPECT_EQ(relativeCalls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(InputRouterTest, TwoFingersHoldTwoWidgetsAndAThirdOnTheWorldLooks) {
  Finger(SDL_FINGERDOWN, 11, {300, 200});
  Finger(SDL_FINGERDOWN, 22, {1200, 200});
  Finger(SDL_FINGERDOWN, 33, {800, 800});
  // Pointers are numbered 1, 2, 3 in order of touching, whatever ids SDL gives the fingers (11,
  // 22, 33 here).
  EXPECT_NE(Ui().PressedBy(1), nullptr);
  EXPECT_NE(Ui().PressedBy(2), nullptr);
  EXPECT_NE(Ui().PressedBy(1), Ui().PressedBy(2));
  EXPECT_TRUE(Ui().IsDown(3));
  Finger(SDL_FINGERMOTION, 33, {830, 790}, {30, -10});
  // Finger movement is a fraction of the window's pixels, so the 2 pixels per point do not apply:
  // 30 stays 30. The detour through the fraction is why this compares with a tolerance.
  EXPECT_NEAR(input.LookDelta().x, 30.0f, 1e-3f);
  EXPECT_NEAR(input.LookDelta().y, -10.0f, 1e-3f);
  Finger(SDL_FINGERUP, 11, {300, 200});
  EXPECT_EQ(NotesOf("Left"), (Notes{"down", "up", "tap"}));
  EXPECT_EQ(NotesOf("Right"), (Notes{"down"}));
  // Finger 11 held number 1 and has lifted, so finger 44 gets 1 while 2 and 3 are still down.
  Finger(SDL_FINGERDOWN, 44, {300, 200});  // the freed pointer number is taken again
  EXPECT_NE(Ui().PressedBy(1), nullptr);
}

TEST_F(InputRouterTest, LettingGoOfEverythingReleasesWithoutTapping) {
  Key(SDL_SCANCODE_A, true);
  Mouse(SDL_MOUSEBUTTONDOWN, {150, 100});
  Finger(SDL_FINGERDOWN, 5, {1200, 200});
  // Starts a look as well, so that ReleaseAll has a key, two widget presses and a look to end.
  Mouse(SDL_MOUSEBUTTONDOWN, {0, 0}, SDL_BUTTON_RIGHT);
  router.ReleaseAll();
  EXPECT_FALSE(input.Held("A"));
  EXPECT_FALSE(router.Looking());
  // The widgets are told "up" so they do not stay pressed, but without "tap", or losing the input
  // would fire the buttons.
  EXPECT_EQ(NotesOf("Left"), (Notes{"down", "up"}));
  EXPECT_EQ(NotesOf("Right"), (Notes{"down", "up"}));
  EXPECT_FALSE(Ui().IsDown(InputRouter::kMousePointer));
  Mouse(SDL_MOUSEBUTTONUP, {150, 100});  // the late release of the lost press does nothing
  EXPECT_EQ(NotesOf("Left"), (Notes{"down", "up"}));
}

}  // namespace
}  // namespace pc::test
