// The console contract: commands, answers, value formats and REF forms.
#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/store/SettingsStore.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Feeds text commands to a Console over a small fixture scene and compares the answers word for
// word. Panelist is the component being inspected: its Describe table supplies the names that
// scene JSON, get and call use. Execute fills a list of lines and returns whether the command
// succeeded; Run joins those lines and keeps the flag in lastOk. Commands in one test share a
// world and a settings store, so earlier commands change later answers.
class Panelist : public Component {
 public:
  // hits is declared Private, yet get can still read it: the command table expects 0 before Hit
  // and 1 after.
  static void Describe(TypeBuilder<Panelist>& t) {
    t.Field("panel", &Panelist::panel)
        .Field("buddy", &Panelist::buddy)
        .Field("ratio", &Panelist::ratio)
        .Field("title", &Panelist::title)
        .Private("hits", &Panelist::hits)
        .Op("Hit", &Panelist::Hit)
        .Op("Title", &Panelist::Title)
        .Op("Ratio", &Panelist::Ratio)
        .Op("Toggle", &Panelist::Toggle)
        .Op("Aim", &Panelist::Aim);
  }
  void Hit() { ++hits; }
  void Title(std::string t) { title = std::move(t); }
  void Ratio(float r) { ratio = r; }
  void Toggle(bool on) {
    // A panel that is unset or gone makes the call do nothing.
    if (Entity* p = panel.Get()) p->SetActive(on);
  }
  void Aim(Entity* e) { buddy = e ? e->GetComponent<Panelist>() : nullptr; }
  Ref<Entity> panel;
  Ref<Panelist> buddy;
  float ratio = 0.35f;
  std::string title = "none yet";
  int32_t hits = 0;
};

class ConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TypeRegistry::Instance().Register<Panelist>("Panelist"); }
  void SetUp() override {
    // A new in-memory store for each test keeps settings from carrying over, which is why pref
    // Sound can be expected to start out missing.
    SettingsStore::SetActive(SettingsStore::OpenInMemory());
    // Game and Other both carry a Panelist, with different ratios, so the answer shows which one
    // was picked: 0.35 is Game's default, 240 is Other's. Pause starts inactive, and the two Items
    // need an index to be told apart.
    ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
      {"name": "Game", "components": [{"type": "Panelist", "panel": "/Canvas/Pause", "buddy": "/Other"}]},
      {"name": "Other", "components": [{"type": "Panelist", "ratio": 240}]},
      {"name": "Canvas", "children": [{"name": "Pause", "active": false}, {"name": "Item"}, {"name": "Item"}]}
    ]})"));
    Console::Host host;
    host.frameDelta = 0.01f;
    host.stepFrames = [this](int n) { w.Frames(n); };
    console = std::make_unique<Console>(w.world(), host);
  }
  // Runs one line and returns its answer lines joined with newlines.
  std::string Run(const std::string& line) {
    Console::Output out;
    lastOk = console->Execute(line, out);
    std::string joined;
    // The first line gets no separator. No output and a single empty line both come back as "", so
    // lastOk is what tells success from failure there.
    for (const auto& l : out) joined += (joined.empty() ? "" : "\n") + l;
    return joined;
  }
  test::TestWorld w{0.01f};
  // Declared after w, so it is destroyed before the world it was built on.
  std::unique_ptr<Console> console;
  bool lastOk = true;
};

TEST_F(ConsoleTest, AnswersEachCommandOnOneLine) {
  // The rows run in order and build on each other. With a step of 0.01, frames 10 brings the clock
  // to 0.1 and wait 0.25 adds 25 more frames, giving 0.35. Likewise Aim /Game moves buddy from
  // /Other to Game itself.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"scene", "Fixture"},
      {"# a comment", ""},
      {"", ""},
      {"timescale", "1"},
      {"frames 10", "ok"},
      {"clock", "0.1"},
      {"wait 0.25", "ok"},
      {"clock", "0.35"},
      {"active /Canvas/Pause", "false"},
      {"active /Canvas/Nothing", "missing"},
      {"active @Panelist.panel", "false"},
      {"get @Panelist ratio", "0.35"},
      {"get /Other:Panelist ratio", "240"},
      {"get @Panelist panel", "/Canvas/Pause"},
      {"get @Panelist buddy", "/Other"},
      {"get @Panelist.buddy ratio", "240"},
      {"get @Panelist hits", "0"},
      {"call @Panelist Hit", "ok"},
      {"get @Panelist hits", "1"},
      {"call @Panelist Title Kill all the pests", "ok"},
      {"get @Panelist title", "Kill all the pests"},
      {"call @Panelist Ratio 0.5", "ok"},
      {"get @Panelist ratio", "0.5"},
      {"call @Panelist Toggle true", "ok"},
      {"active /Canvas/Pause", "true"},
      {"call /Canvas/Pause SetActive false", "ok"},
      {"active /Canvas/Pause", "false"},
      {"call @Panelist Aim /Game", "ok"},
      {"get @Panelist buddy", "/Game"},
      {"get /Canvas/Item[1] name", "Item"},
      {"find Panelist", "/Game\n/Other\nend"},
      {"pref Sound", "missing"},
      {"setpref Sound float 0.35", "ok"},
      {"pref Sound", "0.35"},
      {"setpref Activity int 2", "ok"},
      {"pref Activity", "2"},
      {"setpref CurrentKey text Red key", "ok"},
      {"pref CurrentKey", "Red key"},
  };
  for (const auto& [command, answer] : table) {
    EXPECT_EQ(Run(command), answer) << command;
    EXPECT_TRUE(lastOk) << command;
  }
}

TEST_F(ConsoleTest, BadCommandsAnswerAnErrorLineAndTheRunGoesOn) {
  const std::vector<std::string> bad = {
      "fly away", "frames x", "get @Nothing ratio", "get @Panelist nofield", "call @Panelist Nope",
      "call @Panelist Ratio fast", "call @Panelist Hit 3", "call @Panelist Toggle maybe", "active Game",
      "setpref Sound double 1", "load NoSuchScene", "get /Canvas/Nothing name", "find Nothing",
      // numbers past what they can mean are refused, not wrapped round
      "get /Canvas/Item[99999999999] name", "active /Canvas[2147483648]", "wait 1e30", "wait 40000000"};
  for (const auto& line : bad) {
    const std::string answer = Run(line);
    EXPECT_FALSE(lastOk) << line;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << line << " -> " << answer;
    EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
  }
  EXPECT_EQ(Run("scene"), "Fixture");
  EXPECT_EQ(Run("get /Canvas/Item[99999999999] name"), "error: the index of \"Item[99999999999]\" is too large");
  EXPECT_EQ(Run("get /Canvas/Item[1] name"), "Item");
  // 2147483647 steps of 0.01f, which is slightly less than 0.01, come to just under 21474836
  // seconds; the limit in the message is that figure cut to whole seconds.
  EXPECT_EQ(Run("wait 40000000"), "error: wait 40000000 is too long: at most 21474835 seconds");
  EXPECT_EQ(w->FrameCount(), 0u);  // the refused waits stepped nothing
}

TEST_F(ConsoleTest, LogPrintsTheLinesSinceThePreviousLog) {
  // Takes whatever set-up logged, so the next answer holds just the three lines written below.
  Run("log");
  log::Info("first");
  log::Warning("second");
  log::Error("third");
  EXPECT_EQ(Run("log"), "info: first\nwarning: second\nerror: third\nend");
  EXPECT_EQ(Run("log"), "end");
}

TEST_F(ConsoleTest, AppPauseReachesComponentsAndQuitStops) {
  class Pausable : public Component {
   public:
    std::vector<bool> notices;
   protected:
    void OnAppPause(bool paused) override { notices.push_back(paused); }
  };
  auto& p = w.Create("P").AddComponent<Pausable>();
  w.Frames(1);
  EXPECT_EQ(Run("app pause"), "ok");
  EXPECT_EQ(Run("app resume"), "ok");
  EXPECT_EQ(p.notices, (std::vector<bool>{true, false}));
  EXPECT_FALSE(console->QuitRequested());
  EXPECT_EQ(Run("quit"), "ok");
  EXPECT_TRUE(console->QuitRequested());
}

}  // namespace
}  // namespace pc
