#pragma once
// Small scenes for the story components: a probe whose "Mark" operation notes what a hook
// called and when, and a fixture that loads scene JSON and steps a fixed 0.01 s frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

class StoryProbe : public Component {
 public:
  static void Describe(TypeBuilder<StoryProbe>& t) { t.Op("Mark", &StoryProbe::Mark); }
  void Mark(std::string what) {
    marks.push_back(what);
    times.push_back(GetWorld().Clock());
  }
  std::vector<std::string> marks;
  std::vector<double> times;
};

// A hook entry calling the probe at /Probe.
inline std::string Mark(const std::string& what) {
  return R"({"target": "/Probe", "op": "Mark", "arg": ")" + what + R"("})";
}

class WorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TypeRegistry::Instance().Register<StoryProbe>("StoryProbe"); }
  void SetUp() override {
    SettingsStore::SetActive(SettingsStore::OpenInMemory());
    w.UseContent();  // the story's animation controllers and materials
  }

  // Loads `entities` (a JSON list body) with a probe entity beside them, then runs one frame.
  void Load(const std::string& entities) {
    std::vector<std::string> errors;
    const std::string scene = R"({"entities": [{"name": "Probe", "components": [{"type": "StoryProbe"}]})" +
                              (entities.empty() ? "" : ", " + entities) + "]}";
    ASSERT_TRUE(w.LoadSceneJson(scene, &errors)) << ::testing::PrintToString(errors);
    w.Frames(1);
  }
  Entity& E(const std::string& path) { return w.At(path); }
  template <class T>
  T& C(const std::string& path) { return w.Get<T>(path); }
  StoryProbe& Probe() { return C<StoryProbe>("/Probe"); }
  const std::vector<std::string>& Marks() { return Probe().marks; }

  TestWorld w{0.01f};
};

}  // namespace pc::test
