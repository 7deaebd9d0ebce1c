#pragma once
// Shared by the pest tests: the game's own content (templates, clips, controllers), spawning a
// template, a floor with a navigation mesh, and a component's run-time state read and written
// through its reflection table, as the console does.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "gameplay/LevelMissionManager.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

// The source tree's content, opened once (types must be registered: make a TestWorld first).
inline const ContentLibrary& PestContent() {
  static const std::shared_ptr<ContentLibrary> content = [] {
    std::vector<std::string> errors;
    auto library = ContentLibrary::Open(SourceContentDir(), errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    return library;
  }();
  return *content;
}

inline std::shared_ptr<const AnimatorController> PestController(std::string_view name) {
  return std::dynamic_pointer_cast<const AnimatorController>(PestContent().FindAsset(name, typeid(AnimatorController)));
}

inline Entity* Spawn(World& world, std::string_view templateName, glm::vec3 position = glm::vec3(0.0f)) {
  const auto tmpl = PestContent().FindTemplate(templateName);
  return tmpl ? Instantiate(world, *tmpl, position, glm::quat(1, 0, 0, 0)) : nullptr;
}

// A 20 x 20 m floor whose top is at y = 0, and the surface that builds its navigation mesh.
inline std::string FloorSceneJson(std::string_view extraEntities = "") {
  std::string scene = R"({"entities": [
    {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [20, 0.2, 20]}]},
    {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.1}]})";
  if (!extraEntities.empty()) scene += std::string(",\n") + std::string(extraEntities);
  return scene + "]}";
}

inline const FieldInfo& FieldOf(const Component& c, std::string_view field) {
  const TypeInfo* type = TypeRegistry::Instance().FindFor(c);
  const FieldInfo* info = type ? type->Field(field) : nullptr;
  if (!info) ADD_FAILURE() << "no field " << field;
  static const FieldInfo none{"none", false, nullptr, [](const void*) { return std::string(); }, nullptr};
  return info ? *info : none;
}

inline std::string State(const Component& c, std::string_view field) { return FieldOf(c, field).print(&c); }

inline float StateFloat(const Component& c, std::string_view field) { return std::stof(State(c, field)); }

// A vector printed as "(x, y, z)".
inline glm::vec3 StateVec3(const Component& c, std::string_view field) {
  glm::vec3 v(0.0f);
  const std::string text = State(c, field);
  EXPECT_EQ(std::sscanf(text.c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z), 3) << text;
  return v;
}

inline void SetState(Component& c, std::string_view field, const json& value) {
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.errors = &errors;
  const FieldInfo& info = FieldOf(c, field);
  if (info.read) info.read(&c, value, ctx);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

inline json Json(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

inline int Kills(const LevelMissionManager& mission) { return std::stoi(State(mission, "pestsKilled")); }

}  // namespace pc::test
