#pragma once
// Shared by the tool tests: a world stepped in frames of 1/64 s (so seconds add up exactly), the
// gameplay controller that shows notices and the mission tracker that counts cleans, a canvas for
// the tools' widgets, pests, silent clips for every sound, and run-time state read through the
// reflection table as the console does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gameplay/LevelMissionManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

inline constexpr float kToolFrame = 1.0f / 64;

// A field of a component as the console prints it ("true", "240", ...).
inline std::string State(const Component& c, std::string_view field) {
  const TypeInfo* type = TypeRegistry::Instance().FindFor(c);
  const FieldInfo* info = type ? type->Field(field) : nullptr;
  if (!info) throw std::runtime_error("no field " + std::string(field));
  return info->print(&c);
}
inline bool Flag(const Component& c, std::string_view field) { return State(c, field) == "true"; }
// Sets a field as scene data would.
inline void SetField(Component& c, std::string_view field, const json& value) {
  const TypeInfo* type = TypeRegistry::Instance().FindFor(c);
  const FieldInfo* info = type ? type->Field(field) : nullptr;
  if (!info || !info->read(&c, value, ReadContext{})) throw std::runtime_error("cannot set " + std::string(field));
}
// Calls an operation without an argument, as a hook would.
inline void Call(Component& c, std::string_view op) {
  const TypeInfo* type = TypeRegistry::Instance().FindFor(c);
  const OperationInfo* info = type ? type->Operation(op) : nullptr;
  if (!info) throw std::runtime_error("no operation " + std::string(op));
  info->invoke(&c, Arg{});
}

// A UI element with the given widget components, e.g. Widget("Battery", R"({"type": "Slider"})").
inline std::string Widget(std::string_view name, std::string_view components, bool active = true) {
  return fmt::format(R"({{"name": "{}", "active": {}, "components": [{{"type": "UiRect"}}, {{"type": "Image"}}, {}]}})",
                     name, active, components);
}

// A pest with a small solid collider. `extra`: more components, each preceded by a comma.
inline std::string PestJson(std::string_view name, glm::vec3 at, std::string_view pestType, int health,
                            std::string_view tag = "FlyingPest", std::string_view extra = "") {
  return fmt::format(R"({{"name": "{}", "tag": "{}", "position": [{}, {}, {}], "components": [
      {{"type": "SphereCollider", "radius": 0.2}}, {{"type": "Rigidbody", "isKinematic": true, "useGravity": false}},
      {{"type": "PestHealth", "pestType": "{}", "health": {}}}{}]}})",
                     name, tag, at.x, at.y, at.z, pestType, health, extra);
}

class ToolTest : public ::testing::Test {
 protected:
  ToolTest() : w(kToolFrame) {
    SettingsStore::SetActive(nullptr);
    log::TakeLines();
  }

  // Loads the controller, the tracker, a canvas holding `widgets` and a notice panel, then
  // `entities`; every sound gets a silent clip; `beforeStart` may set what scene data cannot;
  // then runs the first frame.
  void Load(std::string_view widgets, std::string_view entities, const std::function<void()>& beforeStart = {}) {
    const std::string scene = fmt::format(R"({{"entities": [
      {{"name": "Game", "components": [
        {{"type": "GameManager", "notifyPanel": "/Canvas/Notice", "notifyText": "/Canvas/Notice/Text"}},
        {{"type": "LevelMissionManager"}}]}},
      {{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [{}{}
        {{"name": "Notice", "active": false, "components": [{{"type": "UiRect"}}], "children": [
          {{"name": "Text", "components": [{{"type": "UiRect"}}, {{"type": "Text"}}]}}]}}]}},
      {}]}})",
                                          widgets, widgets.empty() ? "" : ",", entities);
    std::vector<std::string> errors;
    ASSERT_TRUE(w.LoadSceneJson(scene, &errors)) << ::testing::PrintToString(errors);
    for (const auto& root : w->Roots()) GiveClips(*root);
    if (beforeStart) beforeStart();
    w.Frames(1);
  }

  Entity& E(const std::string& path) { return w.At(path); }
  template <class T>
  T& C(const std::string& path) { return w.Get<T>(path); }
  bool Shown(const std::string& path) { return E(path).ActiveSelf(); }
  bool Exists(const std::string& path) { return w->FindPath(path) != nullptr; }
  int Cleaned() { return std::stoi(State(C<LevelMissionManager>("/Game"), "pestsCleaned")); }
  // The notice panel's text once its letters are all out (about 1.2 s of play for a notice).
  std::string NoticeRevealed() {
    w.Seconds(1.5f);
    return Shown("/Canvas/Notice") ? C<Text>("/Canvas/Notice/Text").GetText() : "";
  }
  // Steps frames until `done` holds, at most `seconds`; the frames it took.
  int FramesUntil(const std::function<bool()>& done, float seconds) {
    const int limit = static_cast<int>(seconds / kToolFrame);
    for (int i = 1; i <= limit; ++i) {
      w.Frames(1);
      if (done()) return i;
    }
    return -1;
  }

  TestWorld w;

 private:
  static void GiveClips(Entity& e) {
    static const auto silence = std::make_shared<SoundClip>(std::vector<int16_t>(SoundClip::kSampleRate, 0));
    for (const auto& c : e.Components())
      if (auto* source = dynamic_cast<AudioSource*>(c.get())) source->clip = silence;
    for (size_t i = 0; i < e.ChildCount(); ++i) GiveClips(*e.Child(i));
  }
};

}  // namespace pc::test
