// The real binary records a run's inputs to a journal and replays it to the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/Process.h"

namespace pc::test {
namespace {

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The hash of the journal's last "hash" line.
std::string LastRecordedHash(const std::string& journal) {
  std::string last;
  for (const auto& line : Lines(journal))
    if (line.rfind("hash ", 0) == 0) last = line.substr(5);
  return last;
}

TEST(RecordReplay, TheBotsLevelReplaysToTheSameState) {
  // Start-up, menus, a level with tools and pests, the next scene: all from the bot's inputs.
  TempDir data, replayData;
  const std::string journal = data.Path() + "/run.journal";
  const auto recorded = RunGame({"--headless", "--data-dir", data.Path(), "--seed", "5", "--autoplay",
                                 "--autoplay-activities", "1", "--record", journal});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  const std::string hash = LastRecordedHash(ReadFile(journal));
  ASSERT_EQ(hash.size(), 16u);

  const auto replayed = RunGame({"--replay", journal, "--data-dir", replayData.Path()});
  EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
  const auto lines = Lines(replayed.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "statehash " + hash);
}

TEST(RecordReplay, AConsoleSessionReplaysItsAnswersAndHashes) {
  TempDir data, replayData;
  const std::string journal = data.Path() + "/run.journal";
  const std::string script =
      "load GamePlay\ncall @GameManager ObjectiveOff\nkey W down\nstick look 0.4 0\nframes 30\nkey W up\n"
      "look 25 -10\nframes 10\nstatehash\nget /Player position\nload MainMenu\nwait 0.5\nstatehash\nquit\n";
  const auto recorded = RunGame({"--headless", "--data-dir", data.Path(), "--record", journal}, script);
  ASSERT_EQ(recorded.exitCode, 0);
  const auto replayed = RunGame({"--replay", journal, "--data-dir", replayData.Path()});
  EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
  const auto before = Lines(recorded.out), after = Lines(replayed.out);
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<long>(before.size())), before);
  EXPECT_NE(before[8], before[12]);  // the two hashes: a different scene, a different state
}

TEST(RecordReplay, ADamagedJournalIsRefusedWithAClearError) {
  TempDir data;
  const std::string journal = data.Path() + "/run.journal";
  ASSERT_EQ(RunGame({"--headless", "--data-dir", data.Path(), "--record", journal}, "frames 3\nquit\n").exitCode, 0);
  const std::string good = ReadFile(journal);
  std::string changedFrame = good;
  const size_t frame = changedFrame.find("frame 0x1.");
  ASSERT_NE(frame, std::string::npos);
  changedFrame[frame + 10] = changedFrame[frame + 10] == '1' ? '2' : '1';
  const struct {
    std::string name, text;
  } table[] = {
      {"a changed frame", changedFrame},
      {"cut off", good.substr(0, good.size() / 2)},
      {"not a journal", "hello\n"},
      {"empty", ""},
  };
  for (const auto& row : table) {
    const std::string file = data.Write(row.name + ".journal", row.text);
    const auto r = RunGame({"--replay", file, "--data-dir", data.Path()});
    EXPECT_EQ(r.exitCode, 1) << row.name;
    EXPECT_EQ(r.out, "") << row.name;
  }
}

}  // namespace
}  // namespace pc::test
