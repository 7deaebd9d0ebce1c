#pragma once
// Scene JSON for navigation tests: a surface, boxes and agents, and a fixture that loads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/navigation/NavMeshWorld.h"
#include "tests/navigation/NavTestScene.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

inline json Vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

inline json SurfaceEntity(json fields = json::object()) {
  fields["type"] = "NavMeshSurface";
  return {{"name", "Navigation"}, {"components", json::array({fields})}};
}

inline json BoxEntity(const std::string& name, glm::vec3 center, glm::vec3 size, json extra = json::object()) {
  json box = {{"type", "NavTestBox"}, {"size", Vec(size)}};
  json e = {{"name", name}, {"position", Vec(center)}};
  for (auto& [key, value] : extra.items()) (key == "enabled" || key == "isStatic" ? box : e)[key] = value;
  e["components"] = json::array({box});
  return e;
}

inline json AgentEntity(const std::string& name, glm::vec3 position, json fields = json::object()) {
  fields["type"] = "NavMeshAgent";
  return {{"name", name}, {"position", Vec(position)}, {"components", json::array({fields})}};
}

// A 20 x 20 m floor with a 0.4 m thick, 12 m long wall across its middle (x = 0, z from -6 to 6).
inline std::vector<json> FloorWithWall(json wallExtra = json::object()) {
  return {BoxEntity("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}),
          BoxEntity("Wall", {0, 1, 0}, {0.4f, 2, 12}, std::move(wallExtra))};
}

inline std::string SceneText(const std::vector<json>& entities) { return json{{"entities", entities}}.dump(); }

class NavScene : public ::testing::Test {
 protected:
  void SetUp() override { RegisterNavTestTypes(); }
  // Loads the entities as the live scene; fails the test on a content error.
  void Load(const std::vector<json>& entities) {
    std::vector<std::string> errors;
    ASSERT_TRUE(w.LoadSceneJson(SceneText(entities), &errors)) << ::testing::PrintToString(errors);
  }
  NavMeshWorld& Nav() { return *w->GetSystem<NavMeshWorld>(); }

  TestWorld w;
};

}  // namespace pc::test
