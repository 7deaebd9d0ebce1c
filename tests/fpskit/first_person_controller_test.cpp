// The first-person controller walking its CharacterBody (walls, steps, gravity, crouching under
// ceilings), the move keys from scene data, looking with its pitch limits, and standing still
// while paused or inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/fpskit/ViewAngles.h"
#include "tests/fpskit/FpsTestSupport.h"

namespace pc::test {
namespace {

constexpr float kNear = 0.03f;  // the body's skin and a frame of walking

using FpsController = FpsTest;

TEST_F(FpsController, WalksAtItsSpeedUntilAWallStopsIt) {
  Load(PlayerScene(SolidBox("Wall", {0, 1.5f, -3.1f}, {10, 3, 0.2f}) + ","));  // its face at z = -3
  Hold("W", 0.5f);
  EXPECT_NEAR(Feet().z, -1.0f, kNear);
  Hold("W", 2.0f);
  const glm::vec3 stopped = Feet();
  EXPECT_NEAR(stopped.z, -3.0f + 0.4f, kNear);
  EXPECT_NEAR(stopped.x, 0.0f, 1e-4f);
  EXPECT_NEAR(stopped.y, 0.0f, kNear);
  EXPECT_TRUE(Body().IsGrounded());
}

TEST_F(FpsController, ClimbsASmallStepButNotAHighOne) {
  struct Case {
    float height;
    float expectedY;  // after walking 1.5 s toward the step, which starts at z = -2
    float expectedZ;
    float tolerance;  // the body bobs a little against a face it cannot climb
  };
  const Case cases[] = {{0.2f, 0.2f, -3.0f, kNear}, {0.6f, 0.0f, -2.0f + 0.4f, 0.07f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Load(PlayerScene(SolidBox("Step", {0, c.height / 2, -3}, {4, c.height, 2}) + ","));
    Hold("W", 1.5f);
    EXPECT_NEAR(Feet().y, c.expectedY, c.tolerance);
    EXPECT_NEAR(Feet().z, c.expectedZ, c.tolerance);
  }
}

TEST_F(FpsController, FallsFasterAndFasterUntilItLandsOnTheFloor) {
  Load(PlayerScene());
  Player().Teleport({0, 3, 0});
  w.Seconds(0.2f);
  const float firstDrop = 3 - Feet().y;
  w.Seconds(0.2f);
  const float secondDrop = 3 - firstDrop - Feet().y;
  EXPECT_NEAR(firstDrop, 0.5f * 9.81f * 0.2f * 0.2f, 0.02f);
  EXPECT_GT(secondDrop, 2.5f * firstDrop);  // 3x under constant acceleration
  EXPECT_FALSE(Body().IsGrounded());
  w.Seconds(1.0f);
  EXPECT_NEAR(Feet().y, 0.0f, kNear);
  EXPECT_TRUE(Body().IsGrounded());
}

TEST_F(FpsController, JumpsOnlyWhenJumpingIsOnAndItStandsOnTheGround) {
  struct Case {
    const char* controllerFields;
    bool crouching;
    float peak;
  };
  const Case cases[] = {{R"("jumpHeight": 0.5,)", false, 0.5f}, {"", false, 0.0f}, {R"("jumpHeight": 0.5,)", true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controllerFields + std::to_string(c.crouching));
    Load(PlayerScene("", c.controllerFields));
    if (c.crouching) Player().Crouch();
    Player().Jump();
    float peak = 0;
    for (int i = 0; i < 100; ++i) {
      w.Frames(1);
      peak = std::max(peak, Feet().y);
      if (i < 50) Player().Jump();  // no second jump in the air
    }
    EXPECT_NEAR(peak, c.peak, kNear);
    EXPECT_NEAR(Feet().y, 0.0f, kNear);
  }
}

TEST_F(FpsController, MoveKeysComeFromSceneData) {
  struct Case {
    const char* controllerFields;
    const char* key;
    glm::vec3 direction;  // of one second's walk at 2 units a second, facing -Z
  };
  const Case cases[] = {
      {"", "W", {0, 0, -1}},   {"", "Up", {0, 0, -1}},   {"", "S", {0, 0, 1}},    {"", "Down", {0, 0, 1}},
      {"", "A", {-1, 0, 0}},   {"", "Left", {-1, 0, 0}}, {"", "D", {1, 0, 0}},    {"", "Right", {1, 0, 0}},
      {R"("forwardKeys": ["I"],)", "I", {0, 0, -1}},     {R"("forwardKeys": ["I"],)", "W", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controllerFields) + c.key);
    Load(PlayerScene("", c.controllerFields));
    Hold(c.key, 1.0f);
    const glm::vec3 walked = Feet() * glm::vec3(1, 0, 1) / 2.0f;
    EXPECT_NEAR(glm::distance(walked, c.direction), 0.0f, kNear);
  }
}

TEST_F(FpsController, CrouchesAndStandsUpOnlyWhereThereIsRoom) {
  // A ceiling 1.4 above the floor from z = -2 to -4: room for the crouching body (1.0, and its
  // step offset), not the standing one (1.8). C is bound to ToggleCrouch in scene data.
  Load(PlayerScene(SolidBox("Ceiling", {0, 1.5f, -3}, {4, 0.2f, 2}) + "," +
                   R"({"name": "Keys", "components": [{"type": "KeyBinding", "key": "C",
                       "onPress": [{"target": "/Player", "component": "FirstPersonController", "op": "ToggleCrouch"}]}]},)"));
  const auto eyeHeight = [&] { return E("/Player/Eyes").GetTransform().LocalPosition().y; };
  EXPECT_NEAR(eyeHeight(), 1.6f, 1e-5f);

  Hold("C", 0.05f);
  EXPECT_TRUE(Player().IsCrouching());
  EXPECT_TRUE(Body().IsCrouched());
  EXPECT_NEAR(eyeHeight(), 0.9f, 1e-5f);

  Hold("W", 3.0f);  // at crouching speed, to z = -3: under the ceiling
  EXPECT_NEAR(Feet().z, -3.0f, kNear);
  Player().StandUp();
  EXPECT_TRUE(Player().IsCrouching());
  Hold("C", 0.05f);
  EXPECT_TRUE(Player().IsCrouching());
  EXPECT_TRUE(Body().IsCrouched());
  EXPECT_NEAR(eyeHeight(), 0.9f, 1e-5f);

  Hold("W", 2.0f);  // out in the open again
  Player().StandUp();
  EXPECT_FALSE(Player().IsCrouching());
  EXPECT_FALSE(Body().IsCrouched());
  w.Frames(1);
  EXPECT_NEAR(eyeHeight(), 1.6f, 1e-5f);
}

TEST_F(FpsController, MouseLookTurnsTheBodyAndTiltsTheCameraWithinThePitchLimits) {
  Load(PlayerScene());
  struct Step {
    glm::vec2 mouse;  // pixels, y down
    float yaw, pitch;  // after it, at 0.1 degree a pixel
  };
  const Step steps[] = {
      {{100, 0}, -10, 0},  // right
      {{0, -300}, -10, 30},  // up
      {{-250, 200}, 15, 10},
      {{0, -1000}, 15, 80},  // held at maxPitch
      {{0, 5000}, 15, -80},  // and at minPitch
  };
  for (const Step& s : steps) {
    Input::Current().AddLookDelta(s.mouse);
    w.Frames(1);
    EXPECT_NEAR(Player().LookAngles().yaw, s.yaw, 1e-3f);
    EXPECT_NEAR(Player().LookAngles().pitch, s.pitch, 1e-3f);
    // Yaw on the body, pitch on the camera only.
    EXPECT_NEAR(YawOf(E("/Player").GetTransform().Rotation()), s.yaw, 1e-3f);
    EXPECT_NEAR(PitchOf(E("/Player").GetTransform().Rotation()), 0, 1e-3f);
    EXPECT_NEAR(PitchOf(E("/Player/Eyes").GetTransform().Rotation()), s.pitch, 1e-3f);
  }
  // Walking follows the yaw, never the pitch.
  Player().SetLookAngles(-90, -60);
  Hold("W", 1.0f);
  EXPECT_NEAR(Feet().x, 2.0f, kNear);
  EXPECT_NEAR(Feet().y, 0.0f, kNear);
}

TEST_F(FpsController, LooksAtAPoint) {
  Load(PlayerScene());
  const glm::vec3 eye(0, 1.6f, 0);
  struct Case {
    glm::vec3 point;
    float yaw, pitch;
  };
  const Case cases[] = {
      {eye + glm::vec3(0, 0, -5), 0, 0},  {eye + glm::vec3(5, 0, 0), -90, 0},
      {eye + glm::vec3(-3, 3, 0), 90, 45}, {eye + glm::vec3(0, -2, 2), 180, -45},
      {eye + glm::vec3(0, 10, 0), 0, 80},  // straight up: as far as the pitch limit lets it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    Player().LookAt(c.point);
    EXPECT_NEAR(Player().LookAngles().yaw, c.yaw, 1e-3f);
    EXPECT_NEAR(Player().LookAngles().pitch, c.pitch, 1e-3f);
  }
  Player().LookAt(eye + glm::vec3(5, 0, 0));
  const glm::vec3 forward = E("/Player/Eyes").GetTransform().Forward();
  EXPECT_NEAR(glm::distance(forward, glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(FpsController, RefusesPositionsAndAnglesThatAreNotNumbers) {
  Load(PlayerScene());
  Player().SetLookAngles(30, 20);
  log::TakeLines();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Player().SetLookAngles(nan, 0);
  Player().SetLookAngles(0, inf);
  Player().LookAt({nan, 0, 0});
  Player().Teleport({0, inf, 0});
  EXPECT_NEAR(Player().LookAngles().yaw, 30, 1e-4f);
  EXPECT_NEAR(Player().LookAngles().pitch, 20, 1e-4f);
  EXPECT_EQ(Feet(), glm::vec3(0.0f));
  const auto lines = log::TakeLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const log::Line& l) { return l.level == log::Level::Error; }), 4);
}

TEST_F(FpsController, NothingMovesWhilePausedOrInactive) {
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "time scale 0" : "player inactive");
    const auto stop = [&](bool stopped) {
      if (paused) w->SetTimeScale(stopped ? 0.0f : 1.0f);
      else E("/Player").SetActive(!stopped);
    };
    Load(PlayerScene());
    Player().Teleport({0, 1, 0});  // in the air, so gravity would show too
    stop(true);
    Input::Current().Press("W");
    Input::Current().SetLookStick({1, 0});
    for (int i = 0; i < 20; ++i) {
      Input::Current().AddLookDelta({50, 20});
      w.Frames(1);
    }
    EXPECT_EQ(Feet(), glm::vec3(0, 1, 0));
    EXPECT_EQ(Player().LookAngles().yaw, 0.0f);
    EXPECT_EQ(Player().LookAngles().pitch, 0.0f);
    EXPECT_EQ(Body().InPhysicsWorld(), paused);

    stop(false);
    w.Frames(10);
    EXPECT_LT(Feet().z, -0.1f);
    EXPECT_LT(Feet().y, 1.0f);
    EXPECT_LT(Player().LookAngles().yaw, 0.0f);
    Input::Current().ReleaseAll();
  }
}

}  // namespace
}  // namespace pc::test
