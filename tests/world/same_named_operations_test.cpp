// Operations that share a name and differ in their argument: scene hooks and the console both
// reach each form.
#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/ui/Button.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DialogueManager.h"

namespace pc::test {
namespace {

// Checks that operations registered under one name are told apart by their argument, whether the
// call comes from a scene hook or a console line. Forms registers four versions of Show, each of
// which writes what it received into calls, so a test can read back which one ran. Hook arguments
// arrive typed from JSON, while the console has to work from plain text.
class Forms : public Component {
 public:
  static void Describe(TypeBuilder<Forms>& t) {
    // The casts are needed because &Forms::Show alone names four overloads, and the template
    // argument could not be deduced from it.
    t.Op("Show", static_cast<void (Forms::*)()>(&Forms::Show))
        .Op("Show", static_cast<void (Forms::*)(bool)>(&Forms::Show))
        .Op("Show", static_cast<void (Forms::*)(float)>(&Forms::Show))
        .Op("Show", static_cast<void (Forms::*)(std::string)>(&Forms::Show));
  }
  void Show() { calls.push_back("none"); }
  void Show(bool b) { calls.push_back(b ? "bool true" : "bool false"); }
  void Show(float f) { calls.push_back("float " + FormatFloat(f)); }
  void Show(std::string s) { calls.push_back("text " + s); }
  std::vector<std::string> calls;
};

class SameNamedOperations : public WorldTest {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base's, so the base has to be called by name; otherwise
    // StoryProbe might be unregistered, and Load places one in its scenes.
    WorldTest::SetUpTestSuite();
    TypeRegistry::Instance().Register<Forms>("Forms");
  }
};

TEST_F(SameNamedOperations, AHookPicksTheFormByItsArgument) {
  Load(R"({"name": "F", "components": [{"type": "Forms"}]},
          {"name": "B", "components": [{"type": "Button", "onClick": [
             {"target": "/F", "op": "Show"}, {"target": "/F", "op": "Show", "arg": true},
             {"target": "/F", "op": "Show", "arg": 4}, {"target": "/F", "component": "Forms", "op": "Show", "arg": 0.5},
             {"target": "/F", "op": "Show", "arg": "hello"}]}]})");
  C<Button>("/B").onClick.Fire();
  // The integer 4 and the fraction 0.5 both reach the float form, and the quoted value reaches the
  // text form.
  EXPECT_EQ(C<Forms>("/F").calls, (std::vector<std::string>{"none", "bool true", "float 4", "float 0.5", "text hello"}));
}

TEST_F(SameNamedOperations, AHookWithAnArgumentNoFormTakesIsAContentError) {
  std::vector<std::string> errors;
  // Load asserts success, so the faulty scene goes to the world directly. The mismatch is reported
  // while loading, before a click.
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [{"name": "F", "components": [{"type": "DialogueManager"}]},
      {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "/F", "op": "ShowInfoPanel", "arg": "x"}]}]}]})",
                               &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no form of ShowInfoPanel takes this argument"), std::string::npos) << errors[0];
}

TEST_F(SameNamedOperations, TheConsoleCallPicksTheFormThatReadsItsArgument) {
  Load(R"({"name": "F", "components": [{"type": "Forms"}]})");
  Console console(w.world(), Console::Host{});
  const std::pair<const char*, const char*> cases[] = {
      {"call /F:Forms Show", "none"},        {"call /F:Forms Show false", "bool false"},
      {"call /F:Forms Show 3", "float 3"},   {"call /F:Forms Show 0.25", "float 0.25"},
      {"call /F:Forms Show hi", "text hi"},
  };
  for (const auto& [line, call] : cases) {
    Console::Output out;
    console.Execute(line, out);
    EXPECT_EQ(out, (Console::Output{"ok"})) << line;
    // The list keeps growing across the cases, so its last entry belongs to this line.
    EXPECT_EQ(C<Forms>("/F").calls.back(), call) << line;
  }
}

}  // namespace
}  // namespace pc::test
