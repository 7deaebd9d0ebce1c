#pragma once
// Shared pieces of the UI tests: the screen size for one test, a probe component that hooks call
// and pointer notices reach, and a fixture that loads a UI scene and finds its parts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

// Sets the screen size until the end of the scope.
class ScreenSize {
 public:
  ScreenSize(int width, int height) : saved_(Screen::Current()) {
    Screen::Current().width = width;
    Screen::Current().height = height;
  }
  ~ScreenSize() { Screen::Current() = saved_; }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

 private:
  Screen saved_;
};

// Notes what reaches it: "Note" calls from hooks, and the pointer notices of its entity.
class UiProbe : public Component {
 public:
  static void Describe(TypeBuilder<UiProbe>& t) { t.Op("Note", &UiProbe::Note); }
  void Note(std::string what) { notes.push_back(std::move(what)); }
  std::vector<std::string> notes;

 protected:
  void OnTap() override { notes.push_back("tap"); }
  void OnPointerDown() override { notes.push_back("down"); }
  void OnPointerUp() override { notes.push_back("up"); }
};

using Notes = std::vector<std::string>;

// A 1920x1080 screen, so a canvas at its default reference resolution maps one to one.
class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TypeRegistry::Instance().Register<UiProbe>("UiProbe"); }

  void Load(std::string_view sceneJson) {
    std::vector<std::string> errors;
    const bool ok = w.LoadSceneJson(sceneJson, &errors);
    ASSERT_TRUE(ok) << ::testing::PrintToString(errors);
    w.Frames(1);
  }
  Entity& E(const std::string& path) { return w.At(path); }
  template <class T>
  T& C(const std::string& path) { return w.Get<T>(path); }
  UiSystem& Ui() { return *w->GetSystem<UiSystem>(); }
  glm::vec2 CenterOf(const std::string& path) {
    PixelRect r;
    if (!Ui().RectOf(E(path), r)) throw std::runtime_error(path + " is not laid out");
    return r.Center();
  }

  ScreenSize screen{1920, 1080};
  TestWorld w;
};

// One press of `key` in a frame of its own, released in the next.
inline void PressOnce(TestWorld& w, const std::string& key) {
  Input::Current().Press(key);
  w.Frames(1);
  Input::Current().BeginFrame();
  Input::Current().Release(key);
  w.Frames(1);
  Input::Current().BeginFrame();
}

// A fixed-size element at (x, y) from its parent's top-left corner.
inline std::string Box(float x, float y, float width, float height) {
  return fmt::format(R"({{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                        "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}})",
                     x, y, width, height);
}

}  // namespace pc::test
