// Scene data for the controller kit that cannot work is a content error naming what is wrong.
#include <gtest/gtest.h>

#include "tests/fpskit/FpsTestSupport.h"

namespace pc::test {
namespace {

using FpsContent = FpsTest;

TEST_F(FpsContent, BadSceneDataIsAContentError) {
  struct Case {
    std::string scene;
    const char* error;
  };
  const std::string player = R"({"type": "CharacterBody"}, {"type": "FirstPersonController", )";
  auto entity = [](const std::string& components, const std::string& children = "[]") {
    return R"({"entities": [{"name": "Player", "components": [)" + components + R"(], "children": )" + children + "}]}";
  };
  const Case cases[] = {
      {entity(R"({"type": "KeyBinding", "key": "Esc"})"), "unknown key \"Esc\""},
      {entity(R"({"type": "KeyBinding"})"), "needs a \"key\""},
      {entity(player + R"("forwardKeys": ["W", "Forward"]})"), "unknown key \"Forward\""},
      {entity(player + R"("minPitch": 30, "maxPitch": -30})"), "minPitch must not be above maxPitch"},
      {entity(player + R"("maxPitch": 120})"), "must be from -90 to 90"},
      {entity(player + R"("walkSpeed": -1})"), "must not be negative"},
      {entity(R"({"type": "FirstPersonController"})"), "needs a CharacterBody"},
      {entity(player + R"("cameraRoot": "/Player"})"), "cameraRoot must be an entity below the player"},
      {entity(player + R"("joystick": "/Player/Eyes"})", R"([{"name": "Eyes"}])"), "has no Joystick component"},
      {R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Stick", "components": [{"type": "Joystick"}]}]}]})",
       "needs a UiRect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> errors;
    EXPECT_FALSE(w.LoadSceneJson(c.scene, &errors));
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace pc::test
