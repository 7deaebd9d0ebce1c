// Cameras: rays through screen pixels (taps that miss every widget), projection of world
// points back to pixels, and which camera is the main one.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

constexpr float kW = 1280, kH = 720;

class RenderCameraTest : public ::testing::Test {
 protected:
  // The eye is moved and turned on two axes, so a ray left in camera space, or one missing the
  // position, does not match by chance.
  void SetUp() override {
    Entity& e = w_.Create("Eye");
    e.GetTransform().SetPosition({1, 1.6f, 3});
    e.GetTransform().SetRotation(EulerDegrees({-15, 30, 0}));
    cam_ = &e.AddComponent<Camera>();
    cam_->fieldOfView = 60;
    cam_->main = true;
  }
  test::TestWorld w_;
  Camera* cam_ = nullptr;
};

TEST_F(RenderCameraTest, CentrePixelLooksAlongForward) {
  const Ray ray = cam_->ScreenPointToRay({kW / 2, kH / 2}, kW, kH);
  EXPECT_NEAR(glm::distance(ray.origin, cam_->GetTransform().Position()), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(ray.direction, cam_->GetTransform().Forward()), 0.0f, 1e-5f);
}

TEST_F(RenderCameraTest, EdgePixelsMeetTheFieldOfViewWithYDown) {
  const Transform& t = cam_->GetTransform();
  // Turns a ray back into camera space, where forward is -z, so the angles can be checked without
  // the pose.
  const auto local = [&](glm::vec2 pixel) {
    return glm::inverse(t.Rotation()) * cam_->ScreenPointToRay(pixel, kW, kH).direction;
  };
  const glm::vec3 top = local({kW / 2, 0});
  EXPECT_GT(top.y, 0.0f);  // the top row of pixels looks up
  // The field of view is the full vertical angle, so the top edge lies half of 60 degrees above
  // the centre.
  EXPECT_NEAR(glm::degrees(std::atan2(top.y, -top.z)), 30.0f, 1e-3f);
  const glm::vec3 left = local({0, kH / 2});
  EXPECT_LT(left.x, 0.0f);
  // The horizontal reach is the vertical one times the aspect ratio: tan(30°) × 1280 / 720 is
  // about 1.026.
  EXPECT_NEAR(-left.x / -left.z, std::tan(glm::radians(30.0f)) * kW / kH, 1e-4f);
  EXPECT_NEAR(glm::length(local({17, 300})), 1.0f, 1e-5f);
}

TEST_F(RenderCameraTest, PixelsRoundTripThroughTheWorld) {
  const glm::vec2 pixels[] = {{0, 0}, {kW, kH}, {100, 650}, {kW / 2, kH / 2}, {1000, 20}};
  for (const glm::vec2 pixel : pixels) {
    const Ray ray = cam_->ScreenPointToRay(pixel, kW, kH);
    // Every point along a pixel's ray projects to that same pixel, so the distance of 4 is
    // arbitrary.
    const glm::vec3 back = cam_->WorldToScreenPoint(ray.At(4.0f), kW, kH);
    EXPECT_NEAR(back.x, pixel.x, 1e-2f);
    EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    EXPECT_GT(back.z, 0.0f);  // in front
  }
  // The view and projection matrices agree: a point straight ahead lands in the middle of clip space.
  const glm::vec4 clip = cam_->ProjectionMatrix(kW / kH) * cam_->ViewMatrix() *
                         glm::vec4(cam_->ScreenPointToRay({kW / 2, kH / 2}, kW, kH).At(5.0f), 1.0f);
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
  // Depth between -1 and 1 means the point lies between the near and far planes.
  EXPECT_GT(clip.z / clip.w, -1.0f);
  EXPECT_LT(clip.z / clip.w, 1.0f);
}

TEST_F(RenderCameraTest, EmptyScreenGivesTheForwardRay) {
  // A window with no area has no pixel to aim through, and dividing by its size would give NaN.
  // The camera falls back to looking straight ahead.
  const Ray ray = cam_->ScreenPointToRay({5, 5}, 0, 0);
  EXPECT_NEAR(glm::distance(ray.direction, cam_->GetTransform().Forward()), 0.0f, 1e-6f);
  // A zero aspect ratio must not put an infinity or NaN into the matrix.
  EXPECT_TRUE(std::isfinite(cam_->ProjectionMatrix(0)[0][0]));
}

TEST_F(RenderCameraTest, MainIsTheFirstRunningMarkedOrTaggedCamera) {
  EXPECT_EQ(Camera::Main(w_.world()), cam_);
  cam_->SetEnabled(false);
  EXPECT_EQ(Camera::Main(w_.world()), nullptr);

  Entity& other = w_.Create("Other");
  auto& plain = other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(w_.world()), nullptr);  // not marked main
  other.SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(w_.world()), &plain);
  // With Other inactive its tag no longer counts, so the enabled, marked camera is found again.
  other.SetActive(false);
  cam_->SetEnabled(true);
  EXPECT_EQ(Camera::Main(w_.world()), cam_);
}

}  // namespace
}  // namespace pc
