// Pointer routing: the topmost widget wins, covering panels swallow, inactive and
// non-interactable widgets ignore input, run-time listeners, press and release hooks, several
// fingers, widgets' child graphics, and pointers that belong to the world.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// The tests drive Ui() with taps or single pointer events and read the outcome from two places:
// what the pointer calls return, and the notes on /Game. The buttons' authored hooks write those
// notes, so their order is the order in which the hooks ran. SetUp loads the scene once; tests
// that loop over cases which hide or disable a widget call LoadButtons again, to start from fresh
// entities and empty notes.
class UiInput : public UiTest {
 protected:
  void SetUp() override { LoadButtons(); }
  void LoadButtons() {
    // The hooks text lands right after the "type" member, so it must hold at least one JSON member
    // and no trailing comma. Back spans (100, 100)-(400, 300) and Front (250, 100)-(550, 300):
    // they share x 250 to 400, where Front, the later sibling, lies on top.
    auto button = [](const char* name, const std::string& box, const std::string& hooks) {
      return fmt::format(R"({{"name": "{}", "components": [{}, {{"type": "Image"}}, {{"type": "Button", {}}}]}})", name,
                         box, hooks);
    };
    auto note = [](const char* what) { return fmt::format(R"([{{"target": "/Game", "op": "Note", "arg": "{}"}}])", what); };
    Load(R"({"entities": [
      {"name": "Game", "components": [{"type": "UiProbe"}]},
      {"name": "Pest", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
         button("Back", Box(100, 100, 300, 200), R"("onClick": )" + note("back")) + "," +
         button("Front", Box(250, 100, 300, 200), R"("onClick": )" + note("front")) + "," +
         button("Swat", Box(1500, 800, 300, 200),
                R"("pressedColor": [0.5, 0.5, 0.5, 1], "onPointerDown": )" + note("swat on") +
                    R"(, "onPointerUp": )" + note("swat off") + R"(, "onClick": )" + note("swat click")) + "," +
         button("Jump", Box(1100, 800, 300, 200),
                R"("onPointerDown": )" + note("jump on") + R"(, "onPointerUp": )" + note("jump off")) + "," +
         R"({"name": "IconButton", "components": [)" + Box(100, 400, 300, 200) + R"(, {"type": "Image"},
              {"type": "Button", "onClick": )" + note("icon button") + R"(}],
            "children": [{"name": "Icon", "components": [)" + Box(50, 50, 100, 100) + R"(, {"type": "Image"}]},
                         {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "GO"}]}]},
          {"name": "Panel", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "UiProbe"}]}
      ]}]})");
  }
  Notes& Game() { return C<UiProbe>("/Game").notes; }
  Color DrawnColor(const std::string& name) {
    Ui().Refresh();
    // The first item of that name decides, so names must be unique among the drawn entities, and
    // its shape must be a rectangle: std::get throws for a text.
    for (const auto& item : Ui().DrawList().items)
      if (item.entity->Name() == name) return std::get<UiDrawRect>(item.shape).color;
    throw std::runtime_error(name + " is not drawn");
  }

  // Left of x 250, where Front begins, so only Back is under it.
  const glm::vec2 backOnly{150, 200};
  // Bare only as long as Panel, which would fill the canvas, stays inactive.
  const glm::vec2 nothing{1000, 500};
};

TEST_F(UiInput, TheTopmostWidgetTakesTheTap) {
  const std::vector<std::pair<glm::vec2, Notes>> cases = {
      {backOnly, {"back"}}, {{300, 200}, {"front"}}, {{500, 200}, {"front"}}};
  for (const auto& [at, expected] : cases) {
    Game().clear();
    EXPECT_TRUE(Ui().Tap(at));
    EXPECT_EQ(Game(), expected) << at.x;
  }
}

TEST_F(UiInput, APanelAboveAButtonSwallowsTheTap) {
  // Panel is the last sibling and fills the canvas, so it covers Back although it has no Button;
  // its probe gets the events in place of the button.
  E("/Canvas/Panel").SetActive(true);
  EXPECT_TRUE(Ui().Tap(backOnly));
  EXPECT_TRUE(Game().empty());
  EXPECT_EQ(C<UiProbe>("/Canvas/Panel").notes, (Notes{"down", "up", "tap"}));
}

TEST_F(UiInput, InactiveOrNonInteractableWidgetsIgnoreTapsAndPresses) {
  struct Case {
    const char* what;
    void (*setUp)(Entity& swat);
    bool stillCovers;  // whether the UI keeps the pointer from the world
  };
  // Hiding Swat takes its Image away too, so the point is bare; the other two cases leave the
  // Image in place, and it still keeps the pointer from the world.
  const std::vector<Case> cases = {
      {"inactive", [](Entity& e) { e.SetActive(false); }, false},
      {"not interactable", [](Entity& e) { e.GetComponent<Button>()->SetInteractable(false); }, true},
      {"button switched off", [](Entity& e) { e.GetComponent<Button>()->SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadButtons();
    // Taken before setUp, because one case hides the widget and a hidden widget has no rect.
    const glm::vec2 at = CenterOf("/Canvas/Swat");
    c.setUp(E("/Canvas/Swat"));
    EXPECT_EQ(Ui().PointerDown(at), c.stillCovers);
    EXPECT_FALSE(C<Button>("/Canvas/Swat").IsPressed());
    EXPECT_EQ(Ui().PointerUp(at), c.stillCovers);
    EXPECT_EQ(Ui().Tap(at), c.stillCovers);
    EXPECT_TRUE(Game().empty());
  }
}

TEST_F(UiInput, ReplacedRunTimeListenersRunAloneBesideAuthoredEntries) {
  Button& back = C<Button>("/Canvas/Back");
  Notes& notes = Game();
  back.onClick.AddListener([&] { notes.push_back("old"); });
  // Clears the run-time listeners only: the authored entry still notes "back", ahead of "new".
  back.onClick.RemoveAllListeners();
  back.onClick.AddListener([&] { notes.push_back("new"); });
  const int extra = back.onClick.AddListener([&] { notes.push_back("extra"); });
  back.onClick.RemoveListener(extra);
  Ui().Tap(backOnly);
  EXPECT_EQ(notes, (Notes{"back", "new"}));
}

TEST_F(UiInput, PressAndReleaseFireTheirHooksAndATapNeedsBothOnTheButton) {
  const Button& swat = C<Button>("/Canvas/Swat");
  const glm::vec2 on = CenterOf("/Canvas/Swat");
  EXPECT_TRUE(Ui().PointerDown(on));
  EXPECT_TRUE(swat.IsPressed());
  w.Frames(1);
  EXPECT_EQ(DrawnColor("Swat"), Color(0.5f, 0.5f, 0.5f, 1.0f));
  // Sliding off and letting go releases it without a click.
  EXPECT_TRUE(Ui().PointerMove(nothing));
  // Still the UI's, though nothing is under the point: the finger went down on Swat, which holds
  // it until the release.
  EXPECT_TRUE(Ui().PointerUp(nothing));
  EXPECT_FALSE(swat.IsPressed());
  EXPECT_EQ(Game(), (Notes{"swat on", "swat off"}));
  Ui().PointerDown(on);
  Ui().PointerUp(on);
  // The release hook runs before the click, so "swat off" precedes "swat click".
  EXPECT_EQ(Game(), (Notes{"swat on", "swat off", "swat on", "swat off", "swat click"}));
  w.Frames(1);
  EXPECT_EQ(DrawnColor("Swat"), Color(1.0f));
}

TEST_F(UiInput, AHeldButtonThatIsHiddenOrDisabledReleasesOnceAndTheLaterPointerUpAddsNothing) {
  const std::vector<std::pair<const char*, std::function<void(Entity&)>>> cases = {
      {"hidden", [](Entity& e) { e.SetActive(false); }},
      {"parent hidden", [](Entity& e) { e.Parent()->SetActive(false); }},
      {"disabled", [](Entity& e) { e.GetComponent<Button>()->SetInteractable(false); }},
      {"interactable written directly", [](Entity& e) { e.GetComponent<Button>()->interactable = false; }},
      {"component switched off", [](Entity& e) { e.GetComponent<Button>()->SetEnabled(false); }},
  };
  for (const auto& [what, letGo] : cases) {
    SCOPED_TRACE(what);
    LoadButtons();
    Entity& swat = E("/Canvas/Swat");
    const glm::vec2 on = CenterOf("/Canvas/Swat");
    Ui().PointerDown(on);
    letGo(swat);
    // No pointer event tells the button to let go here; one frame must be enough, even where the
    // case writes the field without its setter.
    w.Frames(1);
    EXPECT_EQ(Game(), (Notes{"swat on", "swat off"}));
    EXPECT_FALSE(swat.GetComponent<Button>()->IsPressed());
    // The finger lifts over the button, but its press has already ended, so neither a second "swat
    // off" nor a "swat click" may follow.
    Ui().PointerUp(on);
    EXPECT_EQ(Game(), (Notes{"swat on", "swat off"}));
  }
}

TEST_F(UiInput, TwoFingersHoldTwoButtonsAtOnce) {
  const glm::vec2 swat = CenterOf("/Canvas/Swat"), jump = CenterOf("/Canvas/Jump");
  Ui().PointerDown(swat, 0);
  Ui().PointerDown(jump, 1);
  EXPECT_EQ(Ui().PressedBy(0), &E("/Canvas/Swat"));
  EXPECT_EQ(Ui().PressedBy(1), &E("/Canvas/Jump"));
  Ui().PointerUp(jump, 1);
  EXPECT_TRUE(C<Button>("/Canvas/Swat").IsPressed());
  EXPECT_FALSE(C<Button>("/Canvas/Jump").IsPressed());
  Ui().Tap(backOnly);  // a tap has a pointer of its own and leaves finger 0 holding
  EXPECT_TRUE(C<Button>("/Canvas/Swat").IsPressed());
  Ui().PointerUp(swat, 0);
  EXPECT_EQ(Game(), (Notes{"swat on", "jump on", "jump off", "back", "swat off", "swat click"}));
}

TEST_F(UiInput, AnIconOrLabelOnAButtonLeavesTheTapToTheButton) {
  EXPECT_EQ(Ui().WidgetAt(CenterOf("/Canvas/IconButton/Icon")), &E("/Canvas/IconButton"));
  Ui().Tap(CenterOf("/Canvas/IconButton/Icon"));
  // Label fills the button, so its centre (250, 500) is on the edge of Icon, which spans (150,
  // 450)-(250, 550). The shift to x 350 puts the tap on the label alone.
  Ui().Tap(CenterOf("/Canvas/IconButton/Label") + glm::vec2(100, 0));
  EXPECT_EQ(Game(), (Notes{"icon button", "icon button"}));
}

TEST_F(UiInput, APointerOnNoWidgetBelongsToTheWorld) {
  std::vector<glm::vec2> asked;
  Ui().SetWorldPicker([&](glm::vec2 p) {
    asked.push_back(p);
    return &E("/Pest");
  });
  // False means the UI did not take it, yet the picker's entity gets the tap, without the "down"
  // and "up" that a covering panel gets.
  EXPECT_FALSE(Ui().Tap(nothing));
  EXPECT_EQ(C<UiProbe>("/Pest").notes, (Notes{"tap"}));
  EXPECT_EQ(asked, (std::vector<glm::vec2>{nothing}));
  EXPECT_TRUE(Ui().Tap(backOnly));  // the UI's, never the picker's
  // Dragging across the world to look around is no tap.
  EXPECT_FALSE(Ui().PointerDown(nothing));
  EXPECT_FALSE(Ui().PointerMove(nothing + glm::vec2(200, 0)));
  EXPECT_FALSE(Ui().PointerUp(nothing + glm::vec2(200, 0)));
  // The one call came from the first tap: neither the tap on Back nor the drag asked the picker.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(C<UiProbe>("/Pest").notes, (Notes{"tap"}));
}

}  // namespace
}  // namespace pc::test
