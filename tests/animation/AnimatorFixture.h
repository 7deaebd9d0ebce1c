#pragma once
// A test world with the shared animation content and pests built to be animated.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "tests/animation/AnimTestContent.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

class AnimatorFixture : public ::testing::Test {
 protected:
  static constexpr glm::vec3 kBodyRest{0, 1, 0};

  void SetUp() override {
    content_.Write("assets/shared.json", kSharedAnimations);
    std::vector<std::string> errors;
    library_ = content_.Open(errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
  }

  std::shared_ptr<const AnimatorController> Controller(std::string_view name) const {
    std::vector<std::string> errors;
    auto c = FindAsset<AnimatorController>(*library_, name, &errors);
    EXPECT_TRUE(c && errors.empty()) << name;
    return c;
  }
  std::shared_ptr<const AnimationClip> Clip(std::string_view name) const {
    auto c = FindAsset<AnimationClip>(*library_, name);
    EXPECT_TRUE(c) << name;
    return c;
  }

  // An entity with the children "Body" (resting at kBodyRest) and "Wings/Left", animated by
  // the named controller.
  Animator& Spawn(std::string_view controller, const std::string& name = "Pest") {
    Entity& root = w.Create(name);
    w.Create("Body", &root).GetTransform().SetLocalPosition(kBodyRest);
    w.Create("Left", &w.Create("Wings", &root));
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(Controller(controller));
    return animator;
  }
  static Transform& Body(const Animator& a) { return a.GetEntity().FindChild("Body")->GetTransform(); }

  TestWorld w;  // 0.01 s frames
  TempContent content_;
  std::shared_ptr<ContentLibrary> library_;
};

}  // namespace pc::test
