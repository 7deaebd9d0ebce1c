#pragma once
// A journal of one run: everything the game was fed, so that the run can be played again
// exactly. Text, one entry a line:
//
//   pestcontrol journal 1
//   seed 7                      the random generator's seed ("none": the built-in one)
//   scene Startup               the scene the run started in
//   dt 0x1.111112p-6            the headless frame length
//   pref Sound float 0x1p-1     what the settings store held at the start (text values %-escaped)
//   command load GamePlay       a console line, run between frames
//   pointer down X Y FINGER     a pointer event given to the UI between frames (also move, up)
//   input LX LY MX MY SX SY H P R keys...   the input state of the next frame, when it changed
//   screen 1280 720 0x1p+0      the drawing surface (pixels, dpi scale), when it changed
//   frame 0x1.111112p-6         one frame of that many seconds
//   hash 0123456789abcdef       a `statehash` answer the run printed
//   end FRAMES CHECKSUM         the run ended: frame count and a checksum of all lines above
//
// Floats are written in hexadecimal so they read back to the bit. A journal without its end
// line (the run crashed) still plays; a journal with a wrong line or checksum is refused.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace pc {

struct JournalStart {
  std::optional<uint32_t> seed;
  std::string scene;
  float frameDelta = 1.0f / 60.0f;
  std::vector<std::pair<std::string, StoredValue>> prefs;
};

struct JournalEntry {
  enum class Kind { Command, Pointer, Input, Screen, Frame, Hash } kind = Kind::Frame;
  std::string text;       // Command: the line; Hash: the hash; Pointer: "down", "move" or "up"
  Input::State input;     // Input
  glm::vec2 at{0.0f};     // Pointer
  int pointer = 0;        // Pointer
  Screen screen;          // Screen
  float delta = 0;        // Frame
};

struct Journal {
  JournalStart start;
  std::vector<JournalEntry> entries;
  bool complete = false;  // it has its end line
  uint64_t frames = 0;
  std::string LastHash() const;  // the last `statehash` the recording printed, or ""
};

// Reads a journal's text; false with `error` ("line 12: ...") when it is damaged.
bool ParseJournal(std::string_view text, Journal& out, std::string& error);
bool ReadJournalFile(const std::string& file, Journal& out, std::string& error);

// Writes a journal as the run goes; each frame reaches the file at once, so a crash keeps it.
class JournalWriter {
 public:
  bool Open(const std::string& file, const JournalStart& start, std::string& error);
  bool IsOpen() const { return out_.is_open(); }
  void Command(std::string_view line);
  void Pointer(std::string_view what, glm::vec2 at, int pointer);
  // One frame; the input and screen lines only when they changed.
  void Frame(const Input::State& input, const Screen& screen, float delta);
  void Hash(std::string_view hash);
  void Close();  // writes the end line
  ~JournalWriter() { Close(); }

 private:
  void Line(const std::string& line);
  std::ofstream out_;
  uint64_t checksum_ = 0xcbf29ce484222325ull;
  uint64_t frames_ = 0;
  std::optional<Input::State> lastInput_;
  std::optional<Screen> lastScreen_;
};

}  // namespace pc
