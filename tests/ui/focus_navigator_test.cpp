// Moving a focus between a panel's widgets with the d-pad, the stick and the arrow keys; A
// pressing the focused widget, left and right moving a slider, B cancelling; the navigator
// opened last taking the pad; holding it while a widget waits for a key.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// A 2x2 grid of buttons above a slider and a toggle; the grid's last button is disabled.
// `besidePanel`: more canvas children, each after a comma.
std::string Panel(const std::string& navigatorFields = "", const std::string& besidePanel = "") {
  // Each button notes its own name when clicked, so the probe's list tells which one was pressed
  // and in what order. The returned piece ends in a comma, so another child must follow it; here
  // the slider comes after the last button. `extra` lands before "onClick" and must end in a comma
  // of its own.
  auto button = [](const std::string& name, float x, float y, const std::string& extra = "") {
    return fmt::format(R"({{"name": "{}", "components": [{}, {{"type": "Image"}},
      {{"type": "Button", {} "onClick": [{{"target": "/Probe", "op": "Note", "arg": "{}"}}]}}]}},)",
                       name, Box(x, y, 200, 80), extra, name);
  };
  // `navigatorFields` is spliced in front of "onCancel", so it too must be empty or end in a
  // comma.
  return R"({"entities": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect"},
        {"type": "FocusNavigator", )" + navigatorFields + R"(
         "onCancel": [{"target": "/Probe", "op": "Note", "arg": "cancel"}]}], "children": [)" +
         button("A", 100, 100) + button("B", 400, 100) + button("C", 100, 300) +
         button("Off", 400, 300, R"("interactable": false,)") + R"(
        {"name": "Volume", "components": [)" + Box(100, 500, 500, 40) + R"(,
          {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5}]},
        {"name": "Mute", "components": [)" + Box(100, 700, 60, 60) + R"(, {"type": "Toggle", "isOn": false}]}
      ]})" + besidePanel + R"(]}]})";
}

class FocusNav : public UiTest {
 protected:
  // The input state is reached through Input::Current() and is not a member of the fixture. Keys
  // are let go first, then a new frame begins, so that neither a held key nor its release edge
  // carries over into the next test.
  void TearDown() override {
    Input::Current().ReleaseAll();
    Input::Current().BeginFrame();
  }
  void Press(const std::string& key) { PressOnce(w, key); }
  FocusNavigator& Nav(const std::string& path = "/Canvas/Panel") { return C<FocusNavigator>(path); }
  // Answers "none" for a null focus, so that a failed comparison prints a readable name.
  std::string FocusedName(const std::string& path = "/Canvas/Panel") {
    const Selectable* s = Nav(path).Focused();
    return s ? s->GetEntity().Name() : "none";
  }
  Notes& ProbeNotes() { return C<UiProbe>("/Probe").notes; }
};

TEST_F(FocusNav, TheDpadWalksTheGridSkippingDisabledWidgets) {
  Load(Panel());
  EXPECT_EQ(FocusedName(), "none");  // no focus before the first move
  // Each step starts from the widget the previous one reached, so the order matters. Down from B
  // shows the choice best: B's centre is (500, 140), C's is (200, 340) and the slider's is (350,
  // 520). C is closer but 300 to the side; the slider lies under B and is expected to win.
  const std::pair<const char*, const char*> walk[] = {
      {"Down", "A"},  // the first move shows the focus on the first widget
      {"Right", "B"},
      {"Right", "B"},       // nothing further right: it stays
      {"Down", "Volume"},   // the disabled button right below is skipped
      {"Up", "C"},          {"Up", "A"}, {"Down", "C"}, {"Down", "Volume"}, {"Down", "Mute"}, {"Up", "Volume"},
      {"Up", "C"},          {"Up", "A"}};
  for (const auto& [key, expected] : walk) {
    Press(key);
    EXPECT_EQ(FocusedName(), expected) << key;
  }
  // C held the focus twice during the walk, so this also shows that leaving a widget clears its
  // flag.
  EXPECT_TRUE(C<Button>("/Canvas/Panel/A").IsFocused());
  EXPECT_FALSE(C<Button>("/Canvas/Panel/C").IsFocused());
  EXPECT_EQ(C<Button>("/Canvas/Panel/A").StateColor(), C<Button>("/Canvas/Panel/A").focusedColor);
}

TEST_F(FocusNav, APressesTheFocusedWidgetSlidersMoveSidewaysAndBCancels) {
  // With firstSelected set, the first move shows the focus on B instead of on A, the first child.
  Load(Panel(R"("firstSelected": "/Canvas/Panel/B",)"));
  Press("Down");
  Press("PadA");
  EXPECT_EQ(ProbeNotes(), Notes({"B"}));
  // Return presses the focused widget just as PadA does, and Escape further down cancels just as
  // PadB does.
  Press("Return");
  EXPECT_EQ(ProbeNotes(), Notes({"B", "B"}));
  Press("Down");
  ASSERT_EQ(FocusedName(), "Volume");
  // One press moves the slider by 0.05 on its range of 0 to 1: right takes 0.5 to 0.55, then two
  // lefts take it to 0.45. The focus stays on the slider, since the next Down leads on to the
  // toggle.
  Press("Right");
  EXPECT_NEAR(C<Slider>("/Canvas/Panel/Volume").Value(), 0.55f, 1e-5f);
  Press("Left");
  Press("Left");
  EXPECT_NEAR(C<Slider>("/Canvas/Panel/Volume").Value(), 0.45f, 1e-5f);
  Press("Down");
  Press("PadA");
  EXPECT_TRUE(C<Toggle>("/Canvas/Panel/Mute").IsOn());
  Press("PadB");
  EXPECT_EQ(ProbeNotes().back(), "cancel");
  Press("Escape");
  EXPECT_EQ(ProbeNotes(), Notes({"B", "B", "cancel", "cancel"}));
}

// The first step comes at once, the second between 0.3 and 0.45 seconds later, and just one more
// in the 0.15 seconds after that. The checks sit between the steps, so a change to the repeat
// delay or interval can break them.
TEST_F(FocusNav, AHeldStickStepsOnceThenRepeats) {
  Load(Panel());
  Input::Current().SetMoveStick({0, -1});  // down
  w.Frames(1);
  EXPECT_EQ(FocusedName(), "A");
  w.Seconds(0.3f);
  EXPECT_EQ(FocusedName(), "A");  // not yet repeating
  w.Seconds(0.15f);
  EXPECT_EQ(FocusedName(), "C");
  w.Seconds(0.15f);
  EXPECT_EQ(FocusedName(), "Volume");
  Input::Current().SetMoveStick({0, 0});
  // The toggle lies below the slider, so a repeat that went on after the stick was centred would
  // show here as "Mute".
  w.Seconds(0.5f);
  EXPECT_EQ(FocusedName(), "Volume");
  Input::Current().SetMoveStick({0, 0});
}

TEST_F(FocusNav, ThePanelOpenedLastTakesThePadAndHandsItBack) {
  Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "components": [{"type": "UiRect"}, {"type": "FocusNavigator"}], "children": [
      {"name": "Play", "components": [)" + Box(100, 100, 200, 80) + R"(, {"type": "Button"}]}]},
    {"name": "Dialog", "active": false, "components": [{"type": "UiRect"}, {"type": "FocusNavigator",
       "onCancel": [{"target": "/Canvas/Dialog", "op": "SetActive", "arg": false}]}], "children": [
      {"name": "Ok", "components": [)" + Box(600, 100, 200, 80) + R"(, {"type": "Button"}]}]}]}]})");
  Press("Down");
  EXPECT_EQ(FocusedName("/Canvas/Menu"), "Play");
  // The dialog starts inactive; activating it takes the pad from the menu at once, with no frame
  // run before the check.
  E("/Canvas/Dialog").SetActive(true);
  EXPECT_FALSE(Nav("/Canvas/Menu").Listening());
  Press("Down");
  EXPECT_EQ(FocusedName("/Canvas/Dialog"), "Ok");
  // Cancelling closes the dialog through its own onCancel hook, and the menu listens again without
  // being told to.
  Press("PadB");
  EXPECT_FALSE(E("/Canvas/Dialog").ActiveSelf());
  EXPECT_TRUE(Nav("/Canvas/Menu").Listening());
  EXPECT_FALSE(C<Button>("/Canvas/Dialog/Ok").IsFocused());  // a closed panel keeps no focus
}

TEST_F(FocusNav, TheMarkerFramesTheFocusOnlyWhileItsNavigatorListens) {
  Load(Panel(R"("marker": "/Canvas/Frame", "markerPadding": 10,)",
             R"(, {"name": "Frame", "active": false, "components": [{"type": "UiRect"}]})"));
  // No widget has the focus yet, so the marker stays hidden although its navigator is enabled.
  w.Frames(1);
  EXPECT_FALSE(E("/Canvas/Frame").ActiveSelf());
  Press("Down");
  Press("Right");
  ASSERT_TRUE(E("/Canvas/Frame").ActiveSelf());
  // The marker was placed while frames ran; the layout is refreshed before its rectangle is read.
  Ui().Refresh();
  PixelRect frame;
  ASSERT_TRUE(Ui().RectOf(E("/Canvas/Frame"), frame));
  EXPECT_EQ(frame, (PixelRect{{390, 90}, {610, 190}}));  // B at (400, 100), 200x80, and 10 around
  // B still had the focus up to here, so it is the disabled navigator that hides the marker, by
  // the next frame.
  Nav().SetEnabled(false);
  w.Frames(1);
  EXPECT_FALSE(E("/Canvas/Frame").ActiveSelf());
}

TEST_F(FocusNav, AHeldNavigatorIgnoresInputUntilLetGo) {
  Load(Panel());
  Press("Down");
  Nav().Hold(true);
  // Without the hold these three would move the focus to C, note a button's name and note
  // "cancel".
  Press("Down");
  Press("PadA");
  Press("PadB");
  EXPECT_EQ(FocusedName(), "A");
  EXPECT_TRUE(ProbeNotes().empty());
  Nav().Hold(false);
  // One Down leads from A to C, so the Down pressed during the hold was dropped and not saved for
  // later.
  Press("Down");
  EXPECT_EQ(FocusedName(), "C");
}

}  // namespace
}  // namespace pc::test
