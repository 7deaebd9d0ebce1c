// The real binary, headless: console scripts, the settings store across runs, content checks.
#include <gtest/gtest.h>

#include "tests/support/Process.h"

namespace pc::test {
namespace {

TEST(Program, RunsAConsoleScriptThenStandardInput) {
  TempDir data;
  const std::string script = data.Write("script.txt",
                                        "# loads, waits and reports\n"
                                        "scene\n"
                                        "wait 0.5\n"
                                        "clock\n"
                                        "active /Nowhere\n"
                                        "bogus command\n");
  const auto r = RunGame({"--headless", "--data-dir", data.Path(), "--dt", "0.01", "--exec", script}, "timescale\nquit\nscene\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"Startup", "ok", "0.5", "missing",
                                                      "error: unknown command \"bogus\"", "1", "ok"}));
}

TEST(Program, StrictModeFailsTheRunWhenACommandFailed) {
  TempDir data;
  const auto r = RunGame({"--headless", "--strict", "--data-dir", data.Path()}, "bogus\n");
  EXPECT_EQ(r.exitCode, 1);
}

TEST(Program, TheSettingsStoreSurvivesARestart) {
  TempDir data;
  RunGame({"--headless", "--data-dir", data.Path()}, "setpref Sound float 0.35\nsetpref Activity int 2\n");
  const auto r = RunGame({"--headless", "--data-dir", data.Path()}, "pref Sound\npref Activity\npref Music\n");
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0.35", "2", "missing"}));
}

TEST(Program, CheckContentListsEveryProblemWithFileAndPath) {
  TempDir content;
  content.Write("scenes/Startup.json", R"({"entities": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
  content.Write("scenes/Other.json", R"({"entities": [{"name": "B", "layer": "Nowhere"}]})");
  const auto r = RunGame({"--check-content", "--content", content.Path()});
  EXPECT_EQ(r.exitCode, 1);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "scenes/Other.json: /entities/0/layer: unknown layer \"Nowhere\"");
  EXPECT_EQ(lines[1], "scenes/Startup.json: /entities/0/components/0/type: unknown component type \"NoSuchThing\"");
}

TEST(Program, TheShippedContentIsValid) {
  const auto r = RunGame({"--check-content"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(Program, AFrameLongerThanThePhysicsCanFollowIsRefused) {
  TempDir data;
  EXPECT_NE(RunGame({"--headless", "--data-dir", data.Path(), "--dt", "0.2"}, "quit\n").exitCode, 0);
  EXPECT_EQ(RunGame({"--headless", "--data-dir", data.Path(), "--dt", "0.16"}, "quit\n").exitCode, 0);
}

TEST(Program, ABrokenStartUpSceneIsAClearError) {
  TempDir content, data;
  content.Write("scenes/Startup.json", "{ not json");
  const auto r = RunGame({"--headless", "--content", content.Path(), "--data-dir", data.Path()}, "quit\n");
  EXPECT_NE(r.exitCode, 0);
}

}  // namespace
}  // namespace pc::test
