// The player's control options from the settings store reaching the first-person kit: look
// sensitivity and inverted look, field of view, rebound move and action keys, and damaged
// bindings falling back to their defaults.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/fpskit/KeyBinding.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "tests/fpskit/FpsTestSupport.h"

namespace pc::test {
namespace {

namespace options = player_options;
constexpr float kNear = 0.03f;  // the body's skin and a frame of walking

// Every test begins and ends with no active store, so a key or sensitivity written by one test
// can't reach the next. Reading an option after SetActive(nullptr) gives its default.
class PlayerOptions : public FpsTest {
 protected:
  // Loads no scene, so a test can write options before loading, after loading, or without a scene
  // at all.
  void SetUp() override { SettingsStore::SetActive(nullptr); }
  // The base is torn down first, so the test's store stays active until that has finished.
  void TearDown() override {
    FpsTest::TearDown();
    SettingsStore::SetActive(nullptr);
  }
  // Text in extra lands among the scene's entities, so an entity passed here must end with a
  // comma. The playerOptions field is what makes the player follow the store; a plain
  // PlayerScene() ignores it.
  void LoadPlayer(const std::string& extra = "") { Load(PlayerScene(extra, R"("playerOptions": true,)")); }
  // Returns the change in pitch in degrees, negative for looking down, so the result doesn't
  // depend on where the player looked before. The delta is fed in for one frame, and BeginFrame
  // then starts the next input frame.
  float PitchAfterLookingDown(float pixels) {
    const float before = Player().LookAngles().pitch;
    Input::Current().AddLookDelta({0, pixels});
    w.Frames(1);
    Input::Current().BeginFrame();
    return Player().LookAngles().pitch - before;
  }
};

TEST_F(PlayerOptions, SensitivityScalesAndInvertedLookTurnsTheOtherWay) {
  struct Case {
    float sensitivity;
    bool invert;
    float pitchChange;  // for 20 pixels down at 0.1 degrees per pixel
  };
  // The change is -pixels * 0.1 * sensitivity, with the sign turned when inverted: 20 * 0.1 * 2.5
  // gives -5. A sensitivity of 9 is cut to 3 and gives -6.
  const Case cases[] = {{1.0f, false, -2.0f}, {2.5f, false, -5.0f}, {1.0f, true, 2.0f}, {0.5f, true, 1.0f},
                        {9.0f, false, -6.0f}};  // out of range: kept within 0.2..3
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sensitivity << (c.invert ? " inverted" : ""));
    // Reloading gives each case a fresh player, but the store lives on between cases, so both
    // options have to be written every time.
    LoadPlayer();
    options::SetLookSensitivity(c.sensitivity);
    options::SetInvertLook(c.invert);
    EXPECT_NEAR(PitchAfterLookingDown(20), c.pitchChange, 1e-3f);
  }
}

// All three options are stored before the load, yet the scene lacks the playerOptions field, so
// the look, the W key and the camera keep what the scene gives them.
TEST_F(PlayerOptions, WithoutPlayerOptionsTheAuthoredControlsStay) {
  options::SetInvertLook(true);
  options::Bind(BoundAction::MoveForward, "I");
  options::SetFieldOfView(90);
  Load(PlayerScene());
  EXPECT_NEAR(PitchAfterLookingDown(20), -2.0f, 1e-3f);
  Hold("W", 0.5f);
  EXPECT_NEAR(Feet().z, -1.0f, kNear);
  EXPECT_FLOAT_EQ(C<Camera>("/Player/Eyes").fieldOfView, 60.0f);
}

TEST_F(PlayerOptions, AReboundKeyMovesThePlayerAndTheOldOneNoLonger) {
  LoadPlayer();
  ASSERT_TRUE(options::Bind(BoundAction::MoveForward, "I"));
  Hold("W", 0.5f);
  EXPECT_NEAR(Feet().z, 0.0f, kNear);
  Hold("I", 0.5f);
  EXPECT_NEAR(Feet().z, -1.0f, kNear);
  Hold("Up", 0.5f);  // the arrows stay as the second keys
  EXPECT_NEAR(Feet().z, -2.0f, kNear);
}

// Works on the store alone, without a scene. Forward takes S, so Back gets the W that Forward gave
// up and no key serves two actions.
TEST_F(PlayerOptions, BindingATakenKeySwapsAndANonKeyChangesNothing) {
  ASSERT_TRUE(options::Bind(BoundAction::MoveForward, "S"));
  EXPECT_EQ(options::BoundKey(BoundAction::MoveForward), "S");
  EXPECT_EQ(options::BoundKey(BoundAction::MoveBack), "W");
  EXPECT_FALSE(options::Bind(BoundAction::Crouch, "Banana"));
  EXPECT_EQ(options::BoundKey(BoundAction::Crouch), "C");
}

TEST_F(PlayerOptions, ADamagedBindingFallsBackToItsDefaultWithOneWarning) {
  LoadPlayer(R"({"name": "Crouch", "components": [{"type": "KeyBinding", "action": "Crouch",
                 "onPress": [{"target": "/Player", "op": "ToggleCrouch"}]}]},)");
  // Drops the lines logged while loading, so the count below covers only the damaged binding.
  log::TakeLines();
  // Written straight to the store because Bind turns down names that are not keys.
  SettingsStore::Active().SetString("Key.Crouch", "Ctrl+C");
  Input::Current().Press("C");
  // Several frames give the bad value more than one chance to be reported, and it must still be
  // reported once.
  w.Frames(3);
  EXPECT_TRUE(Player().IsCrouching());
  int warnings = 0;
  for (const auto& line : log::TakeLines())
    if (line.level == log::Level::Warning && line.text.find("\"Key.Crouch\" holds \"Ctrl+C\"") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  // A binding stored as a number is no key either.
  SettingsStore::Active().SetInt("Key.Pause", 7);
  EXPECT_EQ(options::BoundKey(BoundAction::Pause), "Escape");
}

TEST_F(PlayerOptions, AnActionBindingFollowsTheStoreAtOnce) {
  LoadPlayer(R"({"name": "Crouch", "components": [{"type": "KeyBinding", "action": "Crouch",
                 "onPress": [{"target": "/Player", "op": "ToggleCrouch"}]}]},)");
  // Rebound after the scene has loaded. The KeyBinding component names an action and not a key, so
  // it has to pick up the new key without a reload.
  options::Bind(BoundAction::Crouch, "LeftCtrl");
  Hold("C", 0.05f);
  EXPECT_FALSE(Player().IsCrouching());
  Hold("LeftCtrl", 0.05f);
  EXPECT_TRUE(Player().IsCrouching());
}

// The options are kept between frames; any write to the store, or another store, is seen at once.
TEST_F(PlayerOptions, KeptOptionsFollowRawStoreWritesAndANewStore) {
  // These first reads matter: they make the options be read once before the raw writes, so a value
  // kept too long would show up below.
  EXPECT_EQ(options::BoundKey(BoundAction::MoveForward), "W");
  EXPECT_FLOAT_EQ(options::LookSensitivity(), options::kLookSensitivityDefault);
  EXPECT_FALSE(options::InvertLook());
  // The field of view is optional: it is empty until the player chooses one, which lets the camera
  // keep its authored value.
  EXPECT_FALSE(options::FieldOfView());
  SettingsStore::Active().SetString("Key.MoveForward", "Up");
  SettingsStore::Active().SetFloat(options::kLookSensitivityKey, 2.5f);
  SettingsStore::Active().SetInt(options::kInvertLookKey, 1);
  SettingsStore::Active().SetFloat(options::kFieldOfViewKey, 70.0f);
  EXPECT_EQ(options::BoundKey(BoundAction::MoveForward), "Up");
  EXPECT_FLOAT_EQ(options::LookSensitivity(), 2.5f);
  EXPECT_TRUE(options::InvertLook());
  EXPECT_EQ(options::FieldOfView(), 70.0f);
  // Dropping the store must bring back every default, including the empty field of view.
  SettingsStore::SetActive(nullptr);
  EXPECT_EQ(options::BoundKey(BoundAction::MoveForward), "W");
  EXPECT_FLOAT_EQ(options::LookSensitivity(), options::kLookSensitivityDefault);
  EXPECT_FALSE(options::InvertLook());
  EXPECT_FALSE(options::FieldOfView());
}

TEST_F(PlayerOptions, TheChosenFieldOfViewReachesThePlayerCamera) {
  LoadPlayer();
  w.Frames(1);
  EXPECT_FLOAT_EQ(C<Camera>("/Player/Eyes").fieldOfView, 60.0f);  // nothing chosen: as authored
  options::SetFieldOfView(85);
  w.Frames(1);
  EXPECT_FLOAT_EQ(C<Camera>("/Player/Eyes").fieldOfView, 85.0f);
  // Far above the range: the camera gets the maximum instead of 400.
  options::SetFieldOfView(400);
  w.Frames(1);
  EXPECT_FLOAT_EQ(C<Camera>("/Player/Eyes").fieldOfView, options::kMaxFieldOfView);
}

TEST_F(PlayerOptions, UnknownActionsAreContentErrors) {
  std::vector<std::string> errors;
  EXPECT_FALSE(w.LoadSceneJson(
      R"({"entities": [{"name": "K", "components": [{"type": "KeyBinding", "action": "Jump"}]}]})", &errors));
  // Stops the test here if no error was reported, since reading errors[0] of an empty vector is
  // undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("unknown action \"Jump\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace pc::test
