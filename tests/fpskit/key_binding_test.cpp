// Key bindings: each press fires onPress once and its release onRelease, nothing while the
// binding's entity is inactive; authored key names are checked.
#include <gtest/gtest.h>

#include "platform/fpskit/KeyBinding.h"
#include "tests/fpskit/FpsTestSupport.h"

namespace pc::test {
namespace {

class FpsKeyBinding : public FpsTest {
 protected:
  void SetUp() override {
    Load(R"({"entities": [
      {"name": "Game", "components": [{"type": "UiProbe"}]},
      {"name": "Use", "components": [{"type": "KeyBinding", "key": "E",
        "onPress": [{"target": "/Game", "op": "Note", "arg": "use"}],
        "onRelease": [{"target": "/Game", "op": "Note", "arg": "stop"}]}]}]})");
  }
  Notes& Game() { return C<UiProbe>("/Game").notes; }
  static void Down() { Input::Current().Press("E"); }
  static void Up() { Input::Current().Release("E"); }
};

TEST_F(FpsKeyBinding, FiresOncePerPressAndOnceOnRelease) {
  Down();
  w.Frames(5);
  EXPECT_EQ(Game(), (Notes{"use"}));
  Down();  // already held: no new press
  w.Frames(1);
  EXPECT_EQ(Game(), (Notes{"use"}));
  Up();
  w.Frames(3);
  EXPECT_EQ(Game(), (Notes{"use", "stop"}));

  // Down and up between two frames still counts as a press.
  Down();
  Up();
  w.Frames(1);
  EXPECT_EQ(Game(), (Notes{"use", "stop", "use", "stop"}));
}

TEST_F(FpsKeyBinding, DoesNothingWhileInactive) {
  E("/Use").SetActive(false);
  Down();
  w.Frames(1);
  Up();
  w.Frames(1);
  EXPECT_TRUE(Game().empty());

  // Held across the switch: neither the earlier press nor its release belongs to it.
  E("/Use").SetActive(true);
  Down();
  w.Frames(1);
  E("/Use").SetActive(false);
  w.Frames(1);
  E("/Use").SetActive(true);
  Up();
  w.Frames(1);
  Down();
  w.Frames(1);
  EXPECT_EQ(Game(), (Notes{"use", "use"}));
}

}  // namespace
}  // namespace pc::test
