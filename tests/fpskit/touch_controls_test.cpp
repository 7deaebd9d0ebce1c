// The on-screen controls: the joystick's vector from a press and drag and its recentring, the
// look pad's drag in reference pixels, both held by two fingers at once while the controller
// walks and turns, the sit button, and the whole canvas switched off.
#include <gtest/gtest.h>

#include "platform/fpskit/Joystick.h"
#include "platform/fpskit/LookPad.h"
#include "tests/fpskit/FpsTestSupport.h"

namespace pc::test {
namespace {

// The joystick is 300x300 at the bottom-left, from (100, 680) to (400, 980) on a 1920x1080
// screen, the look pad is the right half, the sit button sits on it at the bottom-right.
const std::string kControls = R"(
  {"name": "Controls", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
    {"name": "LookPad", "components": [{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [1, 1]}, {"type": "LookPad"}]},
    {"name": "Joystick", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [100, -100],
       "sizeDelta": [300, 300]},
      {"type": "Image", "color": "#ffffff40"},
      {"type": "Joystick", "knob": "/Controls/Joystick/Knob"}],
     "children": [{"name": "Knob", "components": [
       {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [120, 120]}, {"type": "Image"}]}]},
    {"name": "Sit", "components": [
      {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-100, -100],
       "sizeDelta": [160, 160]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Player", "component": "FirstPersonController", "op": "ToggleCrouch"}]}]}
  ]},)";
const std::string kWired = R"("joystick": "/Controls/Joystick", "lookPad": "/Controls/LookPad",)";
const glm::vec2 kStickCentre{250, 830};
constexpr int kThumb = 0;
constexpr int kFinger = 1;

class FpsTouchControls : public FpsTest {
 protected:
  void SetUp() override { Load(PlayerScene(kControls, kWired)); }
  Joystick& Stick() { return C<Joystick>("/Controls/Joystick"); }
  LookPad& Pad() { return C<LookPad>("/Controls/LookPad"); }
  glm::vec2 Knob() { return C<UiRect>("/Controls/Joystick/Knob").anchoredPosition; }
};

TEST_F(FpsTouchControls, TheJoystickGivesTheDragFromItsCentreAndRecentresOnRelease) {
  struct Case {
    glm::vec2 drag;   // screen pixels from the centre, y down
    glm::vec2 value;  // y up
    glm::vec2 knob;   // reference pixels, the drag kept within the radius of 150
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{75, 0}, {0.5f, 0}, {75, 0}},
      {{0, -150}, {0, 1}, {0, -150}},
      {{300, 0}, {1, 0}, {150, 0}},
      {{-300, 300}, {-d, -d}, {-150 * d, 150 * d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag.x);
    ASSERT_TRUE(Ui().PointerDown(kStickCentre, kThumb));  // on the knob: it reaches the joystick
    EXPECT_TRUE(Stick().IsHeld());
    EXPECT_EQ(Stick().Value(), glm::vec2(0.0f));
    Ui().PointerMove(kStickCentre + c.drag, kThumb);
    EXPECT_NEAR(glm::distance(Stick().Value(), c.value), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(Knob(), c.knob), 0.0f, 1e-3f);
    Ui().PointerUp(kStickCentre + c.drag, kThumb);
    EXPECT_FALSE(Stick().IsHeld());
    EXPECT_EQ(Stick().Value(), glm::vec2(0.0f));
    EXPECT_EQ(Knob(), glm::vec2(0.0f));
  }
  // A press off the centre counts at once.
  Ui().PointerDown(kStickCentre + glm::vec2(-75, 0), kThumb);
  EXPECT_NEAR(Stick().Value().x, -0.5f, 1e-5f);
}

TEST_F(FpsTouchControls, LookPadDragsCountInReferencePixelsOnAnyScreen) {
  struct Case {
    int width, height;
    float drag;  // screen pixels to the right
  };
  for (const Case& c : {Case{1920, 1080, 100}, Case{960, 540, 50}, Case{3840, 2160, 200}}) {
    SCOPED_TRACE(c.width);
    ScreenSize size(c.width, c.height);
    Player().SetLookAngles(0, 0);
    const glm::vec2 at(c.width * 0.75f, c.height * 0.4f);
    ASSERT_TRUE(Ui().PointerDown(at, kFinger));
    Ui().PointerMove(at + glm::vec2(c.drag * 0.5f, 0), kFinger);
    Ui().PointerMove(at + glm::vec2(c.drag, 0), kFinger);
    EXPECT_NEAR(Pad().Delta().x, 100, 1e-3f);
    w.Frames(1);
    EXPECT_NEAR(Player().LookAngles().yaw, -20, 1e-3f);  // 100 reference pixels at 0.2 degrees
    EXPECT_EQ(Pad().Delta(), glm::vec2(0.0f));           // used up by the frame
    Ui().PointerUp(at + glm::vec2(c.drag, 0), kFinger);
  }
}

TEST_F(FpsTouchControls, TwoFingersWalkAndLookAtOnce) {
  ASSERT_TRUE(Ui().PointerDown(kStickCentre, kThumb));
  Ui().PointerMove(kStickCentre + glm::vec2(0, -150), kThumb);  // full forward
  ASSERT_TRUE(Ui().PointerDown({1400, 400}, kFinger));
  Ui().PointerMove({1400, 450}, kFinger);  // 50 pixels down: look down 10 degrees
  // Each finger moves only what it holds.
  EXPECT_NEAR(glm::distance(Stick().Value(), glm::vec2(0, 1)), 0.0f, 1e-5f);
  EXPECT_EQ(Pad().Delta(), glm::vec2(0, 50));

  w.Seconds(0.5f);
  EXPECT_NEAR(Player().LookAngles().pitch, -10, 1e-3f);
  EXPECT_NEAR(Feet().z, -1.0f, 0.03f);

  Ui().PointerMove({1500, 450}, kFinger);  // turn right 20 degrees while still walking
  Ui().PointerUp({1500, 450}, kFinger);
  w.Frames(1);
  EXPECT_NEAR(Player().LookAngles().yaw, -20, 1e-3f);
  EXPECT_TRUE(Stick().IsHeld());
  const glm::vec3 before = Feet();
  w.Seconds(0.5f);
  const glm::vec3 walked = Feet() - before;
  EXPECT_NEAR(glm::length(walked), 1.0f, 0.03f);
  EXPECT_GT(walked.x, 0.3f);  // along the new heading

  Ui().PointerUp(kStickCentre, kThumb);
  const glm::vec3 stopped = Feet();
  w.Frames(10);
  EXPECT_EQ(Feet().x, stopped.x);
  EXPECT_EQ(Feet().z, stopped.z);
}

TEST_F(FpsTouchControls, TheSitButtonTogglesCrouching) {
  const glm::vec2 sit = CenterOf("/Controls/Sit");
  EXPECT_TRUE(Ui().Tap(sit));  // above the look pad, so it gets the tap
  EXPECT_TRUE(Player().IsCrouching());
  EXPECT_FALSE(Pad().IsHeld());
  Ui().Tap(sit);
  EXPECT_FALSE(Player().IsCrouching());
}

TEST_F(FpsTouchControls, SwitchingTheControlsOffHidesThemAndLetsGo) {
  ASSERT_TRUE(Ui().PointerDown(kStickCentre, kThumb));
  Ui().PointerMove(kStickCentre + glm::vec2(0, -150), kThumb);
  E("/Controls").SetActive(false);
  EXPECT_EQ(Stick().Value(), glm::vec2(0.0f));
  EXPECT_EQ(Knob(), glm::vec2(0.0f));
  w.Frames(10);
  EXPECT_EQ(Feet(), glm::vec3(0.0f));
  Ui().Refresh();
  EXPECT_TRUE(Ui().DrawList().items.empty());
  EXPECT_FALSE(Ui().PointerDown({1400, 400}, kFinger));  // the world's now

  // Back on, the finger still down from before does not take hold again.
  E("/Controls").SetActive(true);
  Ui().PointerMove(kStickCentre + glm::vec2(0, -100), kThumb);
  EXPECT_FALSE(Stick().IsHeld());
  EXPECT_EQ(Stick().Value(), glm::vec2(0.0f));
}

TEST_F(FpsTouchControls, ATapOnTheLookPadReachesWhatIsUnderItAndALookDragDoesNot) {
  std::vector<glm::vec2> picked;
  Ui().SetWorldPicker([&](glm::vec2 px) {
    picked.push_back(px);
    return nullptr;
  });
  const glm::vec2 at{1400, 400};
  Ui().PointerDown(at, kFinger);
  Ui().PointerUp(at + glm::vec2(2, 0), kFinger);
  EXPECT_EQ(picked, (std::vector<glm::vec2>{at + glm::vec2(2, 0)}));
  Ui().PointerDown(at, kFinger);
  Ui().PointerMove(at + glm::vec2(120, 0), kFinger);
  Ui().PointerUp(at + glm::vec2(120, 0), kFinger);
  EXPECT_EQ(picked.size(), 1u) << "looking around is no tap";
  Ui().Tap(kStickCentre);  // the joystick keeps its taps
  EXPECT_EQ(picked.size(), 1u);
}

}  // namespace
}  // namespace pc::test
