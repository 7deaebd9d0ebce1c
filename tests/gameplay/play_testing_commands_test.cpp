// The console's play-testing commands on the real house: `goto` stands the player next to a
// pest on the navigation mesh, `aim` turns the view onto it.
#include <gtest/gtest.h>

#include "platform/fpskit/FirstPersonController.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

TEST(PlayTestingCommands, GotoStandsBesideATargetAndAimFacesIt) {
  GameScene g("GamePlay", 1);
  g.Frames(2);
  const std::string pest = "/Activities/Activity1/Pests/Cockroach3";
  ASSERT_EQ(g.Run("goto " + pest), "ok");
  const glm::vec3 player = g.At("/Player").GetTransform().Position();
  const glm::vec3 target = g.At(pest).GetTransform().Position();
  EXPECT_LT(glm::distance(glm::vec2(player.x, player.z), glm::vec2(target.x, target.z)), 1.5f);

  ASSERT_EQ(g.Run("aim /House/Bedroom/Wardrobe"), "ok");
  const Entity& head = g.At("/Player/Head");
  const glm::vec3 toWardrobe = glm::normalize(g.At("/House/Bedroom/Wardrobe").GetTransform().Position() -
                                              head.GetTransform().Position());
  EXPECT_GT(glm::dot(head.GetTransform().Forward(), toWardrobe), 0.999f);
  EXPECT_EQ(g.Run("aim /Nowhere").rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace pc::test
