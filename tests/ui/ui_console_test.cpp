// The console's UI commands on a small menu: text, tap, press and release, with their errors.
#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/ui/UiLayer.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// Runs console command lines against a loaded scene and compares the answers word for word, so a
// reworded message in the console breaks these tests.
class UiConsole : public UiTest {
 protected:
  void SetUp() override {
    // Builds a hook list that notes `what` on the Menu's probe, so one list holds the events of
    // both buttons in order.
    auto note = [](const char* what) { return fmt::format(R"([{{"target": "/Menu", "op": "Note", "arg": "{}"}}])", what); };
    // The elements differ in how they meet a pointer: Play takes it, Close is not interactable,
    // Hint has only a text, and Quit starts hidden but comes last in the canvas and covers Play
    // once shown.
    Load(R"({"entities": [
      {"name": "Menu", "components": [{"type": "UiProbe"}]},
      {"name": "Door", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
            {"type": "UiRect", "anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "sizeDelta": [300, 100]},
            {"type": "Image", "color": "#33aa33"},
            {"type": "Button", "onClick": )" + note("play") + R"(, "onPointerDown": )" + note("down") +
         R"(, "onPointerUp": )" + note("up") + R"(}],
         "children": [{"name": "Label", "components": [{"type": "UiRect"},
             {"type": "Text", "text": "PLAY", "fontSize": 48, "alignment": "center"}]}]},
        {"name": "Close", "components": [)" + Box(0, 0, 100, 100) + R"(, {"type": "Image"},
            {"type": "Button", "interactable": false, "onClick": )" + note("close") + R"(}]},
        {"name": "Hint", "components": [)" + Box(0, 500, 100, 100) + R"(,
            {"type": "Text", "text": "two\nlines"}]},
        {"name": "Quit", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "Really quit?"}]}]}
      ]}]})");
    // The console gets the fixture's own frame stepping, so frames it runs advance the same world
    // that the checks read.
    Console::Host host;
    host.frameDelta = w.FrameDelta();
    host.stepFrames = [this](int n) { w.Frames(n); };
    console = std::make_unique<Console>(w.world(), host);
    AddUiConsoleCommands(*console);
  }
  // Joins the output lines with line breaks; a command that prints nothing gives an empty string.
  std::string Run(const std::string& line) {
    Console::Output out;
    console->Execute(line, out);
    std::string joined;
    for (const auto& l : out) joined += (joined.empty() ? "" : "\n") + l;
    return joined;
  }
  // Runs the lines in order on one world, so a command can change what later ones answer. A wrong
  // answer does not stop the script.
  void Expect(const std::vector<std::pair<std::string, std::string>>& script) {
    for (const auto& [line, answer] : script) EXPECT_EQ(Run(line), answer) << line;
  }
  std::unique_ptr<Console> console;
};

// Hint's text holds a real line break, which the answer shows as a backslash and an n, keeping it
// on one line.
TEST_F(UiConsole, TextReadsTheLabelOnOrBelowAnElement) {
  Expect({
      {"text /Canvas/Play", "PLAY"},
      {"text /Canvas/Play/Label:Text", "PLAY"},
      {"text /Canvas/Hint", "two\\nlines"},
      {"text /Canvas/Quit", "Really quit?"},  // hidden, but the only one there
      {"text /Canvas/Close", "error: /Canvas/Close has no Text"},
      {"text /Canvas/Nothing", "error: /Canvas/Nothing is missing"},
      {"text", "error: usage: text REF"},
  });
}

TEST_F(UiConsole, TapPressAndReleaseGoThroughTheRoutingAsAPlayersWould) {
  Expect({
      {"tap /Canvas/Play", "ok"},
      {"tap /Canvas/Play/Label", "ok"},  // the label is part of the button
      {"press /Canvas/Play", "ok"},
      {"release /Canvas/Play", "ok"},
      {"press /Canvas/Play 1", "ok"},
      {"frames 1", "ok"},
      {"release /Canvas/Play 1", "ok"},
      {"tap /Door", "ok"},  // a world object gets the notice itself
      {"press /Door", "ok"},
      {"release /Door", "ok"},
  });
  // Four clicks of three notes each: two taps, then two press and release pairs, the second with
  // finger 1 and a frame in between. The click comes after the release.
  EXPECT_EQ(C<UiProbe>("/Menu").notes,
            (Notes{"down", "up", "play", "down", "up", "play", "down", "up", "play", "down", "up", "play"}));
  // Outside the canvas a tap gives one "tap" notice without down or up, and a press with its
  // release adds no tap.
  EXPECT_EQ(C<UiProbe>("/Door").notes, (Notes{"tap", "down", "up"}));
}

TEST_F(UiConsole, APointerThatReachesNothingUsefulAnswersAnError) {
  // The call that shows Quit splits the script. Before it, releasing Play fails because finger 0
  // is not down; after it, the same line reports the cover instead.
  Expect({
      {"tap /Canvas/Close", "error: /Canvas/Close is not interactable"},
      {"tap /Canvas/Quit", "error: /Canvas/Quit is not active"},
      {"tap /Canvas/Hint", "error: nothing at the centre of /Canvas/Hint takes the pointer"},
      {"tap /Canvas/Nothing", "error: /Canvas/Nothing is missing"},
      {"release /Canvas/Play", "error: finger 0 is not down"},
      {"press /Canvas/Play x", "error: usage: press REF [FINGER]"},
      {"tap /Canvas/Play 1", "error: usage: tap REF"},
      {"call /Canvas/Quit SetActive true", "ok"},
      {"tap /Canvas/Play", "error: /Canvas/Play is covered by /Canvas/Quit, which took the pointer"},
      {"press /Canvas/Play", "error: /Canvas/Play is covered by /Canvas/Quit, which took the pointer"},
      {"release /Canvas/Play", "error: /Canvas/Play is covered by /Canvas/Quit, which took the pointer"},
  });
  // A refused command must have no side effect: not even a "down" reached Play before the error
  // was given.
  EXPECT_TRUE(C<UiProbe>("/Menu").notes.empty());
}

}  // namespace
}  // namespace pc::test
