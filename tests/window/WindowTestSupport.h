#pragma once
// Shared pieces of the window tests: a virtual X display of our own (Xvfb, 1280x720), the
// environment the game runs in there (no sound card needed), and PNG pictures to read pixels from.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::test {

// Environment variables changed for a scope, then put back as they were.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void Set(const char* name, const std::string& value);
  void Unset(const char* name);

 private:
  void Save(const char* name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Starts Xvfb on a free display number and points DISPLAY at it (and SDL's sound at its dummy
// device, and programs started from the test at no leak check) until destruction, when the
// server stops and the environment is put back.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False when Xvfb is not installed or did not start; the reason is in Problem().
  bool Ready() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }

 private:
  pid_t pid_ = -1;
  std::string problem_;
  ScopedEnv env_;
};

// Keeps the GL driver Mesa loaded for the window mapped until exit. Mesa unloads it with the
// last window, and LeakSanitizer cannot name the module of what it left behind, so the
// suppressions in lsan.supp could not match. Call it while a window is open.
void KeepGlDriverLoaded();

using Rgb = std::array<int, 3>;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first
  Rgb At(int x, int y) const;
  static std::optional<Picture> Load(const std::string& pngFile);
};

// Each channel within `tolerance` of the expected one.
bool Near(const Rgb& actual, const Rgb& expected, int tolerance);

}  // namespace pc::test
