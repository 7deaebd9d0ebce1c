// Journals: what a writer puts down reads back to the bit; a damaged journal names its line.
#include "platform/input/Journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace pc {
namespace {

namespace fs = std::filesystem;

// Writes a small journal and returns its raw bytes. The sample values are awkward on purpose:
// names with spaces, a percent sign, an empty text, and floats such as 0.1f that have no exact
// binary form and would change if written with too few digits.
std::string WriteSample(const fs::path& file) {
  JournalStart start;
  start.seed = 42;
  start.scene = "Game Play";
  start.frameDelta = 1.0f / 60.0f;
  StoredValue sound, key, empty;
  sound.type = StoredValue::Type::Float;
  sound.floatValue = 0.1f;
  key.type = StoredValue::Type::Text;
  key.text = "Red key 100%";
  empty.type = StoredValue::Type::Text;
  start.prefs = {{"Sound", sound}, {"Current Key", key}, {"Empty", empty}};
  {
    // The inner block destroys the writer before the file is read back, because the end line is
    // written at that point; without it the journal would not count as complete.
    JournalWriter w;
    std::string error;
    EXPECT_TRUE(w.Open(file.string(), start, error)) << error;
    w.Command("load GamePlay");
    w.Pointer("down", {10.25f, 700.5f}, -1);
    Input::State in;
    in.held = {"W", "MouseLeft"};
    in.pressed = {"W"};
    in.lookDelta = {0.3f, -1e-7f};
    in.moveStick = {0, 1};
    Screen screen;
    screen.width = 1920;
    screen.dpiScale = 1.5f;
    // This first frame puts down three entries, for the screen, the input and the frame itself.
    // The next call adds just a frame entry with its own delta.
    w.Frame(in, screen, 1.0f / 60.0f);
    w.Frame(in, screen, 0.1f);  // the same input and screen: no second line of either
    w.Command("statehash");
    w.Hash("0123456789abcdef");
  }  // the end line
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Journal, WhatIsWrittenReadsBackExactly) {
  // The process id in the name keeps test runs going on at the same time from writing to one file.
  const fs::path file = fs::temp_directory_path() / ("pc-journal-" + std::to_string(::getpid()));
  const std::string text = WriteSample(file);
  fs::remove(file);
  Journal j;
  std::string error;
  ASSERT_TRUE(ParseJournal(text, j, error)) << error;
  EXPECT_TRUE(j.complete);
  EXPECT_EQ(j.frames, 2u);
  EXPECT_EQ(j.start.seed, 42u);
  EXPECT_EQ(j.start.scene, "Game Play");
  // Floats are compared for exact equality here and below, since a replay that starts from a
  // slightly different step would drift away from the recorded run.
  EXPECT_EQ(j.start.frameDelta, 1.0f / 60.0f);
  ASSERT_EQ(j.start.prefs.size(), 3u);
  EXPECT_EQ(j.start.prefs[0].second.floatValue, 0.1f);
  EXPECT_EQ(j.start.prefs[1].first, "Current Key");
  EXPECT_EQ(j.start.prefs[1].second.text, "Red key 100%");
  EXPECT_EQ(j.start.prefs[2].second.text, "");
  using Kind = JournalEntry::Kind;
  std::vector<Kind> kinds;
  for (const auto& e : j.entries) kinds.push_back(e.kind);
  // Eight entries are expected: the screen and input appear once although two frames were written,
  // and the end line sets complete without becoming an entry.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Command, Kind::Pointer, Kind::Screen, Kind::Input, Kind::Frame, Kind::Frame,
                                      Kind::Command, Kind::Hash}));
  EXPECT_EQ(j.entries[2].screen.width, 1920);
  EXPECT_EQ(j.entries[2].screen.dpiScale, 1.5f);
  EXPECT_EQ(j.entries[1].at, glm::vec2(10.25f, 700.5f));
  EXPECT_EQ(j.entries[1].pointer, -1);
  EXPECT_EQ(j.entries[3].input.held, (std::set<std::string>{"MouseLeft", "W"}));
  EXPECT_EQ(j.entries[3].input.lookDelta.y, -1e-7f);
  EXPECT_EQ(j.entries[5].delta, 0.1f);
  EXPECT_EQ(j.LastHash(), "0123456789abcdef");
}

TEST(Journal, ADamagedJournalNamesTheLineAndWhy) {
  const std::string head = "pestcontrol journal 1\nseed none\nscene Startup\ndt 0x1p-6\n";
  // The rows pair a journal with the exact message expected. They cover a missing final newline,
  // unknown entries, numbers that are not finite or do not fit, start lines that come late or are
  // missing, and an end line whose frame count or checksum disagrees with what precedes it.
  const struct {
    std::string text, error;
  } table[] = {
      {"", "the journal is empty"},
      {"PK\x03\x04 zip\n", "line 1: not a pestcontrol journal (it starts \"PK\x03\x04 zip\")"},
      {head + "frame 0x1p-6", "line 5: the last line is cut off"},
      {head + "jump 3\n", "line 5: unknown entry \"jump\""},
      {head + "frame nan\n", "line 5: expected frame SECONDS (0 to 1)"},
      {head + "frame 5\n", "line 5: expected frame SECONDS (0 to 1)"},
      {head + "input 0 0 0 0 0 0 4000000000 0 0\n", "line 5: a malformed input line"},
      {head + "pointer down 1 2 99999999999\n", "line 5: expected pointer down|move|up X Y FINGER"},
      {head + "hash 123\n", "line 5: expected hash and 16 hexadecimal digits"},
      {head + "screen 0 720 0x1p+0\n", "line 5: expected screen WIDTH HEIGHT DPI-SCALE"},
      {head + "frame 0x1p-6\nseed 3\n", "line 6: \"seed\" belongs before the first command or frame"},
      {"pestcontrol journal 1\nframe 0x1p-6\n", "line 2: the seed, scene and dt lines must come first"},
      {head + "frame 0x1p-6\nend 2 0000000000000000\n", "line 6: the end line counts 2 frames, the journal has 1"},
      {head + "frame 0x1p-6\nend 1 0000000000000000\n", "line 6: the checksum does not match: the journal was changed or damaged"},
      {head + "pref Sound float %zz\n", "line 5: expected pref KEY int|float|text VALUE"},
  };
  for (const auto& row : table) {
    // A new journal and error string for each row keep results of an earlier parse out of the
    // comparison.
    Journal j;
    std::string error;
    EXPECT_FALSE(ParseJournal(row.text, j, error)) << row.text;
    EXPECT_EQ(error, row.error) << row.text;
  }
  // A journal whose run crashed (no end line) is read as far as it goes.
  Journal j;
  std::string error;
  // A missing end line is no error, unlike a cut-off last line: parsing succeeds, the one frame is
  // counted, and complete stays false to tell the caller that the run did not finish.
  EXPECT_TRUE(ParseJournal(head + "command load GamePlay\nframe 0x1p-6\n", j, error)) << error;
  EXPECT_FALSE(j.complete);
  EXPECT_EQ(j.frames, 1u);
}

}  // namespace
}  // namespace pc
