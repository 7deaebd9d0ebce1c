// A pointer on the world picks what the main camera sees under it, through the physics layer.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/window/WorldPicker.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// Checks that a pixel leads to the collider the main camera sees there, first by asking the picker
// directly and then by tapping through the UI. SetUp loads a camera at z = 10 with three boxes and
// hands the UI a picker over the same world. PixelOf turns a world point into the pixel that both
// tests aim at.
class WorldPickerTest : public UiTest {
 protected:
  void SetUp() override {
    Load(R"({"entities": [
      {"name": "Camera", "position": [0, 0, 10], "components": [{"type": "Camera", "main": true}]},
      {"name": "Target", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "UiProbe"}]},
      {"name": "Behind", "position": [0, 0, -5], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
      {"name": "Unpickable", "position": [5, 0, 0], "layer": "IgnoreRaycast",
       "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}
    ]})");
    Ui().SetWorldPicker(MakeWorldPicker(w.world()));
  }
  glm::vec2 PixelOf(glm::vec3 world) {
    const glm::vec3 p = Camera::Main(w.world())->WorldToScreenPoint(world, 1920, 1080);
    return {p.x, p.y};
  }
};

TEST_F(WorldPickerTest, TheNearestColliderUnderThePixelIsPicked) {
  struct Case {
    const char* what;
    glm::vec3 at;
    const char* picked;  // nullptr: nothing
  };
  // The ray to (1.9, 1.9, -5) crosses z = 1 at x = 1.14 and z = -1 at about 1.39, so it clears the
  // target's half width of 1 and meets the wall.
  const Case cases[] = {
      {"the box in front", {0, 0, 0}, "/Target"},
      {"the wall behind, beside the box", {1.9f, 1.9f, -5}, "/Behind"},
      {"a collider on IgnoreRaycast", {5, 0, 0}, nullptr},
      {"empty space", {0, 6, 0}, nullptr},
  };
  for (const Case& c : cases) {
    Entity* picked = PickWorld(w.world(), PixelOf(c.at));
    EXPECT_EQ(picked, c.picked ? &E(c.picked) : nullptr) << c.what;
  }
}

TEST_F(WorldPickerTest, ATapOffTheUiReachesThePickedEntity) {
  // False means that no UI element took the tap; the entity under the pixel still gets it.
  EXPECT_FALSE(Ui().Tap(PixelOf({0, 0, 0})));
  EXPECT_EQ(C<UiProbe>("/Target").notes, (Notes{"tap"}));
}

}  // namespace
}  // namespace pc::test
