// The on-screen controls of the shipped "GamePlay" scene: whatever the tool in hand, an empty
// tank, the extra-time offer and the open tool panel, no two visible controls overlap on a
// 16:9, 4:3 or 21:9 screen.
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/fpskit/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameScene.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/VacuumCleaner.h"

namespace pc::test {
namespace {

constexpr const char* kUi = "/Canvas/Controls/ToolUI/";
constexpr const char* kHand = "/Player/Head/Tools/";

// Every visible button and joystick under `e`.
void CollectControls(Entity& e, std::vector<Entity*>& out) {
  if (!e.ActiveInHierarchy()) return;
  if (e.GetComponent<Button>() || e.GetComponent<Joystick>()) out.push_back(&e);
  for (size_t i = 0; i < e.ChildCount(); ++i) CollectControls(*e.Child(i), out);
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The overlapping pairs among the visible controls, as "A / B".
std::vector<std::string> Overlaps(GameScene& g) {
  std::vector<Entity*> controls;
  CollectControls(g.At("/Canvas"), controls);
  auto& ui = *g.world().GetSystem<UiSystem>();
  std::vector<std::string> found;
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      PixelRect a, b;
      if (ui.RectOf(*controls[i], a) && ui.RectOf(*controls[j], b) && Overlap(a, b))
        found.push_back(controls[i]->Path() + " / " + controls[j]->Path());
    }
  return found;
}

TEST(ToolControlsLayout, NoTwoVisibleControlsOverlapWhateverIsInHandAndOnScreen) {
  const std::vector<std::pair<int, int>> screens = {{1920, 1080}, {1280, 720}, {1024, 768}, {2560, 1080}};
  const Screen saved = Screen::Current();
  for (const char* tool : {"Spray", "Swatter", "Vacuum"}) {
    SCOPED_TRACE(tool);
    GameScene g("GamePlay");
    g.Seconds(1);
    g.Run("call @GameManager ObjectiveOff");
    g.Frames(1);
    // Empty the spray gun first: its refill must not stay up over the other tools' controls.
    g.Get<SprayTool>(std::string(kHand) + "Spray").sprayTankCapacity = 0.001f;
    g.Run(std::string("press ") + kUi + "SprayButton");
    g.Frames(2);
    g.Run(std::string("release ") + kUi + "SprayButton");
    ASSERT_TRUE(g.Active(std::string(kUi) + "SprayRefill"));
    g.Run(std::string("tap ") + kUi + "ToolsToggle");
    g.Run(std::string("tap ") + kUi + "ToolPanel/" + tool + "Choice");
    if (std::string(tool) == "Swatter") {
      g.Get<SwatterTool>(std::string(kHand) + "Swatter").batteryCapacity = 0.001f;
      g.Run(std::string("call ") + kHand + "Swatter:SwatterTool StartSwat");
    } else if (std::string(tool) == "Vacuum") {
      g.Get<VacuumCleaner>(std::string(kHand) + "Vacuum").batteryCapacity = 0.001f;
      g.Run(std::string("call ") + kHand + "Vacuum:VacuumCleaner StartVacuum");
    }
    g.Frames(2);
    g.At("/Canvas/Hud/TimerIncreaseBtn").SetActive(true);  // the last 30 s
    for (const bool panelOpen : {true, false}) {
      if (!panelOpen) g.Run(std::string("tap ") + kUi + "ToolsToggle");
      g.Frames(1);
      ASSERT_EQ(g.Active(std::string(kUi) + "ToolPanel"), panelOpen);
      for (const auto& [width, height] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (panelOpen ? " panel open" : ""));
        Screen::Current().width = width;
        Screen::Current().height = height;
        EXPECT_EQ(Overlaps(g), std::vector<std::string>{});
      }
    }
    Screen::Current() = saved;
  }
}

}  // namespace
}  // namespace pc::test
