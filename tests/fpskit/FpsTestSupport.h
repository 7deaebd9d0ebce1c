#pragma once
// Shared pieces of the controller kit's tests: the player scene (a floor whose top is y = 0, the
// player standing at the origin facing -Z with its camera child), solid boxes for walls, steps
// and ceilings, and a fixture that loads it on a 1920x1080 screen and lets go of every key after.
#include <string>

#include "platform/fpskit/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterBody.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {

// A static box entity.
inline std::string SolidBox(const std::string& name, glm::vec3 center, glm::vec3 size) {
  return fmt::format(R"({{"name": "{}", "position": [{}, {}, {}],
                        "components": [{{"type": "BoxCollider", "size": [{}, {}, {}]}}]}})",
                     name, center.x, center.y, center.z, size.x, size.y, size.z);
}

// `extra`: more entities, each followed by a comma; `controllerFields`: more controller fields,
// each followed by a comma (fields the fixture already sets are not repeated).
inline std::string PlayerScene(const std::string& extra = "", const std::string& controllerFields = "") {
  return R"({"entities": [)" + extra + SolidBox("Floor", {0, -0.5f, 0}, {40, 1, 40}) + R"(,
    {"name": "Player", "tag": "Player", "components": [
      {"type": "CharacterBody", "center": [0, 0.9, 0], "radius": 0.4, "height": 1.8, "crouchHeight": 1.0,
       "stepOffset": 0.3},
      {"type": "FirstPersonController", )" +
         controllerFields + R"( "cameraRoot": "/Player/Eyes", "walkSpeed": 2, "crouchSpeed": 1,
       "lookSensitivity": 0.1, "touchLookSensitivity": 0.2, "eyeHeightSpeed": 0}],
     "children": [{"name": "Eyes", "components": [{"type": "Camera", "main": true}]}]}
  ]})";
}

class FpsTest : public UiTest {
 protected:
  void TearDown() override {
    Input::Current().ReleaseAll();
    Input::Current().BeginFrame();
  }
  FirstPersonController& Player() { return C<FirstPersonController>("/Player"); }
  CharacterBody& Body() { return C<CharacterBody>("/Player"); }
  glm::vec3 Feet() { return E("/Player").GetTransform().Position(); }
  // Holds `key` down for `seconds` of frames, then lets go.
  void Hold(const std::string& key, float seconds) {
    Input::Current().Press(key);
    w.Seconds(seconds);
    Input::Current().Release(key);
  }
};

}  // namespace pc::test
